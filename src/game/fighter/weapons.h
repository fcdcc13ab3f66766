#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

namespace game {

// A weapon lying in the level or held by a fighter. Fighters keep handles to weapons. The fight reads
// what a swing needs (wear, the broken model, the sounds); picking up, throwing and breaking come with
// the weapon handling.
class Weapons : public engine::Behaviour {
    KA_COMPONENT(Weapons)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    // Swaps in the broken model; part of the weapon handling, a no-op until it exists.
    void BrokeWeapon() {}

    // Swings left before the weapon breaks or is thrown.
    int _useCount = 0;
    engine::Ref<engine::GameObject> _broken;
    std::string _hitSound;
    std::string _breakSound;
};

} // namespace game
