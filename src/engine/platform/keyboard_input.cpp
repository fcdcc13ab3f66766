/*
 * Translates SDL key codes into the game's own: characters pass through unchanged, function keys
 * are shifted as a block, and the remaining known keys go through a switch.
 */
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
        // F1 to F12 are consecutive in SDL, so F5 becomes 282 + 4 = 286.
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
        // SDL also uses 127 here, but the character ranges above leave it out, so it needs its own
        // case.
        return 127;
    case SDLK_AC_BACK: // the phone's back button acts as Escape
        return KeyCode::Escape;
    default:
        // Keypad keys, for example, have SDL codes of their own and end here.
        return KeyCode::None;
    }
}

} // namespace engine
