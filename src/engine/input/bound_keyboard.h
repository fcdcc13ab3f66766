#pragma once

#include "engine/input/input.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// The keyboard as an input source: each key presses the codes the bindings give it (by default
// every key its own code), and the axes "Keyboard Left-Right" and "Keyboard Up-Down" come from the
// keys bound to the four walks (the arrows by default) and from W, A, S and D while those are bound
// to nothing, from the keys it holds itself, so an on-screen stick that presses arrows never reads
// back as a full keyboard deflection. While the bindings wait for a press, a new press goes to them
// instead, and so does its release.
class KeyboardInput {
public:
    KeyboardInput() { _events.reserve(32); }
    // `code` is the key's own code (KeyCodeFromSdl).
    void OnKey(int code, bool down);
    // Applies this frame's events to the state and writes the axes.
    void Emit(InputState& state, InputBindings& bindings);
    // Lets go of every held key (focus lost: the key-up events will never come).
    void ReleaseAll(InputState& state);
    bool Held(int code) const { return code > 0 && code < KeyCode::MaxCode && _held[code]; }

private:
    using Codes = std::array<int, InputBindings::MaxCodesPerInput>;
    void Press(int code, InputState& state, const InputBindings& bindings);
    void Release(int code, InputState& state);
    float Walking(const InputBindings& bindings, InputAction action, int letter) const;

    std::vector<std::pair<int, bool>> _events;
    std::bitset<KeyCode::MaxCode> _held;
    std::bitset<KeyCode::MaxCode> _swallowed;
    // What each held key pressed, so a binding changed meanwhile releases the right codes.
    std::array<Codes, KeyCode::MaxCode> _pressed{};
    std::array<uint8_t, KeyCode::MaxCode> _pressedCount{};
};

} // namespace engine
