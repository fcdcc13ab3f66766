#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace game {

// Shows the on-screen joystick the player chose in the settings (0 fixed, 1 floating) and hides the
// others.
class JoystickSetup : public engine::Behaviour {
    KA_COMPONENT(JoystickSetup)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;

    std::vector<engine::Ref<engine::GameObject>> _joysticks;
};

} // namespace game
