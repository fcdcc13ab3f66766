#include "engine/platform/keyboard_input.h"

#include <SDL2/SDL_keycode.h>

namespace engine {

int KeyCodeFromSdl(int32_t sdlKey) {
    // Printable keys share their ASCII numbers with the game's codes.
    if ((sdlKey >= SDLK_a && sdlKey <= SDLK_z) || (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) ||
        sdlKey == SDLK_SPACE || sdlKey == SDLK_RETURN || sdlKey == SDLK_ESCAPE || sdlKey == SDLK_BACKSPACE ||
        sdlKey == SDLK_TAB || (sdlKey >= SDLK_EXCLAIM && sdlKey <= SDLK_AT) ||
        (sdlKey >= SDLK_LEFTBRACKET && sdlKey <= SDLK_BACKQUOTE)) {
        return sdlKey;
    }
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) {
        return 282 + (sdlKey - SDLK_F1);
    }
    switch (sdlKey) {
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RSHIFT:
        return 303;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RCTRL:
        return 305;
    case SDLK_LCTRL:
        return 306;
    case SDLK_RALT:
        return 307;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_DELETE:
        return 127;
    case SDLK_AC_BACK: // the phone's back button acts as Escape
        return KeyCode::Escape;
    default:
        return KeyCode::None;
    }
}

void KeyboardInput::OnKey(int code, bool down) {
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
    const bool spare =
        _held[static_cast<size_t>(letter)] && !bindings.ActionOf(InputDevice::Keyboard, letter);
    return bound || spare ? 1.0f : 0.0f;
}

void KeyboardInput::Emit(InputState& state, InputBindings& bindings) {
    for (const auto& [code, down] : _events) {
        const auto key = static_cast<size_t>(code);
        if (down && !_held[key] && !_swallowed[key]) {
            if (bindings.Capturing() && code < KeyCode::Mouse0) {
                bindings.Capture(InputDevice::Keyboard, code);
                _swallowed[key] = true;
            } else {
                _held[key] = true;
                Press(code, state, bindings);
            }
        } else if (!down && _swallowed[key]) {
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
