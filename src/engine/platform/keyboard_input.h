#pragma once

#include "engine/input/input.h"

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// The game's key code for an SDL key code, or KeyCode::None for keys the game does not know.
int KeyCodeFromSdl(int32_t sdlKey);

// The keyboard as an input source: key events in game codes, and the axes "Keyboard Left-Right"
// (arrows, or A/D) and "Keyboard Up-Down" (arrows, or W/S) from the keys it holds itself, so an
// on-screen stick that presses arrows never reads back as a full keyboard deflection.
class KeyboardInput {
public:
    KeyboardInput() { _events.reserve(32); }
    void OnKey(int code, bool down);
    // Applies this frame's events to the state and writes the axes.
    void Emit(InputState& state);
    // Lets go of every held key (focus lost: the key-up events will never come).
    void ReleaseAll(InputState& state);
    bool Held(int code) const { return code > 0 && code < KeyCode::MaxCode && _held[code]; }

private:
    std::vector<std::pair<int, bool>> _events;
    std::bitset<KeyCode::MaxCode> _held;
};

} // namespace engine
