#pragma once

#include "engine/input/input.h"
#include "engine/ui/stick_arrows.h"

#include <array>

namespace engine {

// The buttons SDL reports as buttons (the triggers are axes).
constexpr int PadSdlButtonCount = static_cast<int>(PadButton::LeftTrigger);

// A game controller as an input source: the left stick drives the two axes and the arrow keys like
// the touch stick; each button presses the codes of the actions bound to it (by default the pad
// walks, West punches (Z), North kicks (X), East grabs (C), South jumps (Space), the right shoulder
// defends (V), the left one powers up (P), Start pauses (Escape), the triggers and stick clicks fire
// the skill bar's four places (1 to 4)) and its own PadKey; Back is always Escape. While the
// bindings wait for a press, a new press goes to them instead, and so does its release.
class GamepadInput {
public:
    static constexpr float DeadZone = 0.2f;

    // Stick in -1..1 with y up.
    void SetStick(const Vec2& value) { _stick = value; }
    void SetButton(PadButton button, bool down) { _buttons[static_cast<int>(button)] = down; }
    void Emit(InputState& state, InputBindings& bindings);
    void ReleaseAll(InputState& state);

private:
    using Codes = std::array<int, InputBindings::MaxCodesPerInput>;
    void Press(int button, InputState& state, const InputBindings& bindings);
    void Release(int button, InputState& state);

    Vec2 _stick{0, 0};
    std::array<bool, PadButtonCount> _buttons{};
    std::array<bool, PadButtonCount> _emitted{};
    // Presses taken by a wait for a binding: their releases are not the game's either.
    std::array<bool, PadButtonCount> _swallowed{};
    // What each held button pressed, so a binding changed meanwhile releases the right codes.
    std::array<Codes, PadButtonCount> _pressed{};
    std::array<int, PadButtonCount> _pressedCount{};
    StickArrows _arrows;
    bool _wroteAxes = false;
};

} // namespace engine
