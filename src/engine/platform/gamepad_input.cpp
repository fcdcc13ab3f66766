#include "engine/platform/private/gamepad_input.h"

namespace engine {

int GamepadInput::KeyFor(PadButton button) {
    switch (button) {
    case PadButton::West:
        return KeyCode::Z;
    case PadButton::North:
        return KeyCode::X;
    case PadButton::East:
        return KeyCode::C;
    case PadButton::South:
        return KeyCode::Space;
    case PadButton::RightShoulder:
        return KeyCode::V;
    case PadButton::LeftShoulder:
        return KeyCode::P;
    case PadButton::Start:
    case PadButton::Back:
        return KeyCode::Escape;
    case PadButton::LeftTrigger:
        return KeyCode::Alpha0 + 1;
    case PadButton::RightTrigger:
        return KeyCode::Alpha0 + 2;
    case PadButton::LeftStick:
        return KeyCode::Alpha0 + 3;
    case PadButton::RightStick:
        return KeyCode::Alpha0 + 4;
    default:
        return KeyCode::None; // the pad moves like the stick instead
    }
}

void GamepadInput::Emit(InputState& state) {
    const auto pressed = [&](PadButton b) { return _buttons[static_cast<int>(b)] ? 1.0f : 0.0f; };
    Vec2 value(pressed(PadButton::DpadRight) - pressed(PadButton::DpadLeft),
               pressed(PadButton::DpadUp) - pressed(PadButton::DpadDown));
    if (value == Vec2(0, 0)) {
        const float length = glm::length(_stick);
        if (length > DeadZone) {
            const Vec2 direction = _stick / length;
            value = direction * ((std::min(length, 1.0f) - DeadZone) / (1 - DeadZone));
        }
    }
    // An idle pad stays silent so it never holds the axes against another source.
    if (value != Vec2(0, 0) || _wroteAxes) {
        state.SetAxis(Axis::LeftRight, value.x);
        state.SetAxis(Axis::UpDown, value.y);
        _wroteAxes = value != Vec2(0, 0);
    }
    _arrows.Update(value, state);
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) {
        if (_buttons[i] == _emitted[i]) {
            continue;
        }
        _emitted[i] = _buttons[i];
        // Each button also presses its own joystick code, which menus read (A presses, B goes back).
        for (const int code : {KeyFor(static_cast<PadButton>(i)), KeyCode::JoystickButton0 + i}) {
            if (code == KeyCode::None) {
                continue;
            }
            if (_buttons[i]) {
                state.PressKey(code);
            } else {
                state.ReleaseKey(code);
            }
        }
    }
}

void GamepadInput::ReleaseAll(InputState& state) {
    _arrows.ReleaseAll(state);
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) {
        if (_emitted[i]) {
            if (const int code = KeyFor(static_cast<PadButton>(i)); code != KeyCode::None) {
                state.ReleaseKey(code);
            }
            state.ReleaseKey(KeyCode::JoystickButton0 + i);
        }
        _emitted[i] = false;
        _buttons[i] = false;
    }
    _stick = Vec2(0, 0);
}

} // namespace engine
