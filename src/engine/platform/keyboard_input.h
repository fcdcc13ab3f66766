#pragma once

#include "engine/input/bound_keyboard.h"

#include <cstdint>

namespace engine {

// The game's key code for an SDL key code, or KeyCode::None for keys the game does not know.
int KeyCodeFromSdl(int32_t sdlKey);

} // namespace engine
