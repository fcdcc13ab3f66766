/*
 * Turns the pad's current stick and buttons into key presses, releases and axis values. Emit
 * compares each button with what was done about it before, and calls Press or Release only on a
 * change. A press taken for rebinding is marked swallowed and never reaches the game as a key.
 * ReleaseAll lets go of emitted buttons and resets the button and stick state.
 */
#include "engine/platform/private/gamepad_input.h"

namespace engine {

// Stores the codes it presses, so that Release lets go of exactly those even if the button is
// rebound while held.
void GamepadInput::Press(int button, InputState& state, const InputBindings& bindings) {
    Codes& codes = _pressed[static_cast<size_t>(button)];
    int& count = _pressedCount[static_cast<size_t>(button)];
    count = bindings.ButtonCodes(static_cast<PadButton>(button), codes);
    for (int i = 0; i < count; ++i) {
        state.PressKey(codes[static_cast<size_t>(i)]);
    }
    // Each button also presses its own code, which menus read (A presses, B goes back).
    state.PressKey(PadKey(static_cast<PadButton>(button)));
}

void GamepadInput::Release(int button, InputState& state) {
    const Codes& codes = _pressed[static_cast<size_t>(button)];
    int& count = _pressedCount[static_cast<size_t>(button)];
    for (int i = 0; i < count; ++i) {
        state.ReleaseKey(codes[static_cast<size_t>(i)]);
    }
    count = 0;
    state.ReleaseKey(PadKey(static_cast<PadButton>(button)));
}

void GamepadInput::Emit(InputState& state, InputBindings& bindings) {
    const auto walking = [&](InputAction action) {
        // A swallowed button does not walk either: the press that chose a binding must not also
        // move the player.
        const int button = bindings.Bound(InputDevice::Controller, action);
        const bool held = button != InputBindings::None && _buttons[static_cast<size_t>(button)] &&
                          !_swallowed[static_cast<size_t>(button)];
        return held ? 1.0f : 0.0f;
    };
    // Opposite buttons cancel out: left and right together give x = 0. If both axes end at zero,
    // the stick decides.
    Vec2 value(walking(InputAction::WalkRight) - walking(InputAction::WalkLeft),
               walking(InputAction::WalkUp) - walking(InputAction::WalkDown));
    const bool walkButtons = value != Vec2(0, 0);
    if (!walkButtons) {
        const float length = glm::length(_stick);
        if (length > DeadZone) {
            // Rescales the travel beyond the dead zone to 0..1, so movement starts gently at its
            // edge. With a dead zone of 0.2, a length of 0.6 gives 0.5; lengths above 1 count as
            // 1.
            const Vec2 direction = _stick / length;
            value = direction * ((std::min(length, 1.0f) - DeadZone) / (1 - DeadZone));
        }
    }
    // An idle pad stays silent so it never holds the axes against another source.
    if (value != Vec2(0, 0) || _wroteAxes) {
        state.SetAxis(Axis::LeftRight, value.x);
        state.SetAxis(Axis::UpDown, value.y);
        // After movement ends, zero is written once and the flag drops, so later idle calls leave
        // the axes alone.
        _wroteAxes = value != Vec2(0, 0);
    }
    // The walk buttons press their arrows themselves (they may be bound to any button).
    _arrows.Update(walkButtons ? Vec2(0, 0) : value, state);
    for (int i = 0; i < PadButtonCount; ++i) {
        const auto index = static_cast<size_t>(i);
        // Nothing to do when the button is down and already handled, or up with nothing
        // outstanding.
        if (_buttons[index] == (_emitted[index] || _swallowed[index])) {
            continue;
        }
        if (_buttons[index]) {
            if (bindings.Capturing()) {
                state.Capture(InputDevice::Controller, i);
                _swallowed[index] = true;
            } else {
                _emitted[index] = true;
                Press(i, state, bindings);
            }
        } else if (_swallowed[index]) {
            // The press was never emitted, so there is no key to release.
            _swallowed[index] = false;
        } else {
            _emitted[index] = false;
            Release(i, state);
        }
    }
}

void GamepadInput::ReleaseAll(InputState& state) {
    _arrows.ReleaseAll(state);
    for (int i = 0; i < PadButtonCount; ++i) {
        const auto index = static_cast<size_t>(i);
        // Swallowed buttons are cleared without a Release, since they pressed nothing.
        if (_emitted[index]) {
            Release(i, state);
        }
        _emitted[index] = false;
        _swallowed[index] = false;
        _buttons[index] = false;
    }
    _stick = Vec2(0, 0);
}

} // namespace engine
