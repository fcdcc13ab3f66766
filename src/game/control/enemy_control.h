#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// An enemy's driver: decides what its fighter does. The fighter calls UpdateProc every frame.
class EnemyControl : public engine::Behaviour {
    KA_COMPONENT(EnemyControl)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    // One frame of the enemy's decisions, called from inside the fighter's frame.
    void UpdateProc();

    // Display name; the fighter picks one from the name lists when it is empty.
    std::string _name;
    // May lift objects it bumps into.
    bool _canLift = false;
};

// Registers the drivers.
void RegisterControlComponents();

} // namespace game
