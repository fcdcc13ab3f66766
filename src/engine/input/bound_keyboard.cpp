/*
 * Queues raw key events and, in Emit, turns them into the codes the bindings give. A press stores
 * those codes in _pressed and _pressedCount, and the matching release reads them back without
 * asking the bindings again. The walk axes are written once the queue is drained, so they follow
 * the held keys as this frame leaves them.
 */
#include "engine/input/bound_keyboard.h"

namespace engine {

void KeyboardInput::OnKey(int code, bool down) {
    // Later steps index the per-key tables with this code unchecked, so the range has to be
    // enforced here.
    if (code > 0 && code < KeyCode::MaxCode) {
        _events.emplace_back(code, down);
    }
}

void KeyboardInput::Press(int code, InputState& state, const InputBindings& bindings) {
    Codes& codes = _pressed[static_cast<size_t>(code)];
    const int count = bindings.KeyCodes(code, codes);
    _pressedCount[static_cast<size_t>(code)] = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) {
        state.PressKey(codes[static_cast<size_t>(i)]);
    }
}

void KeyboardInput::Release(int code, InputState& state) {
    const Codes& codes = _pressed[static_cast<size_t>(code)];
    for (int i = 0; i < _pressedCount[static_cast<size_t>(code)]; ++i) {
        state.ReleaseKey(codes[static_cast<size_t>(i)]);
    }
    _pressedCount[static_cast<size_t>(code)] = 0;
}

float KeyboardInput::Walking(const InputBindings& bindings, InputAction action, int letter) const {
    const int key = bindings.Bound(InputDevice::Keyboard, action);
    const bool bound = key != InputBindings::None && _held[static_cast<size_t>(key)];
    // A letter walks only while no action owns it: with 'd' bound to Punch, holding it adds
    // nothing here.
    const bool spare =
        _held[static_cast<size_t>(letter)] && !bindings.ActionOf(InputDevice::Keyboard, letter);
    return bound || spare ? 1.0f : 0.0f;
}

void KeyboardInput::Emit(InputState& state, InputBindings& bindings) {
    for (const auto& [code, down] : _events) {
        const auto key = static_cast<size_t>(code);
        // A repeated down for a key already held or swallowed matches no branch and is dropped.
        if (down && !_held[key] && !_swallowed[key]) {
            if (bindings.Capturing() && code < KeyCode::Mouse0) {
                state.Capture(InputDevice::Keyboard, code);
                _swallowed[key] = true;
            } else {
                _held[key] = true;
                Press(code, state, bindings);
            }
        } else if (!down && _swallowed[key]) {
            // The state never saw this press, so no release is sent.
            _swallowed[key] = false;
        } else if (!down && _held[key]) {
            _held[key] = false;
            Release(code, state);
        }
    }
    _events.clear();
    state.SetAxis(Axis::LeftRight, Walking(bindings, InputAction::WalkRight, 'd') -
                                       Walking(bindings, InputAction::WalkLeft, 'a'));
    state.SetAxis(Axis::UpDown, Walking(bindings, InputAction::WalkUp, 'w') -
                                    Walking(bindings, InputAction::WalkDown, 's'));
}

void KeyboardInput::ReleaseAll(InputState& state) {
    // Presses still queued must not land after the focus is gone.
    _events.clear();
    _swallowed.reset();
    for (int code = 1; code < KeyCode::MaxCode; ++code) {
        if (_held[static_cast<size_t>(code)]) {
            _held[static_cast<size_t>(code)] = false;
            Release(code, state);
        }
    }
}

} // namespace engine
