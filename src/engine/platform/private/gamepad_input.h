#pragma once

#include "engine/input/input.h"
#include "engine/ui/stick_arrows.h"

#include <array>

namespace engine {

// Controller buttons by position (SDL's game-controller layout: South is A on an Xbox pad).
enum class PadButton {
    South = 0,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStick,
    RightStick,
    Back,
    // The triggers, pressed past half their travel.
    LeftTrigger,
    RightTrigger,
    Count
};
// The buttons SDL reports as buttons (the triggers are axes).
constexpr int PadSdlButtonCount = static_cast<int>(PadButton::LeftTrigger);

// A game controller as an input source: the left stick (or the pad) drives the two axes and the
// arrow keys like the touch stick; face buttons punch (West → Z), kick (North → X), grab (East → C)
// and jump (South → Space), the right shoulder defends (V), the left one powers up (P), Start and
// Back are Escape; the skill bar's four places are the left and right triggers and the left and right stick
// clicks (the keys 1 to 4).
class GamepadInput {
public:
    static constexpr float DeadZone = 0.2f;

    // Stick in -1..1 with y up.
    void SetStick(const Vec2& value) { _stick = value; }
    void SetButton(PadButton button, bool down) { _buttons[static_cast<int>(button)] = down; }
    void Emit(InputState& state);
    void ReleaseAll(InputState& state);
    static int KeyFor(PadButton button);

private:
    Vec2 _stick{0, 0};
    std::array<bool, static_cast<int>(PadButton::Count)> _buttons{};
    std::array<bool, static_cast<int>(PadButton::Count)> _emitted{};
    StickArrows _arrows;
    bool _wroteAxes = false;
};

} // namespace engine
