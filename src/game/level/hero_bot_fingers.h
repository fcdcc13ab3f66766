#pragma once

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/input/key_codes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class TouchButton;
class TouchJoystick;
class World;
} // namespace engine

namespace game {

class TouchLayoutSlot;

// The keys the hero bot presses other than the arrows: the fight buttons carry their key; the skill
// places (digits 1 to 4) are found by their layout names.
inline constexpr std::array<int, 10> BotButtonKeys = {
    engine::KeyCode::Z,          engine::KeyCode::X,          engine::KeyCode::C,
    engine::KeyCode::Space,      engine::KeyCode::V,          engine::KeyCode::P,
    engine::KeyCode::Alpha0 + 1, engine::KeyCode::Alpha0 + 2, engine::KeyCode::Alpha0 + 3,
    engine::KeyCode::Alpha0 + 4};

// The hero bot's fingers on the fight's on-screen controls: each frame it reads the keys and stick the
// bot means to press (`intent`) and puts fingers down, moves and lifts them on the joystick, the fight
// buttons and the skill places wherever the player's touch layout has put them, as a player's thumbs
// would. Only pointer events reach the game; the controls turn them into keys and axes.
class BotFingers {
public:
    void Press(const engine::InputState& intent, engine::InputState& state, const engine::World& world);
    // Lifts every finger (the controls are gone, or the bot lets go of everything).
    void LiftAll(engine::InputState& state);

private:
    struct Finger {
        int64_t id = 0;
        bool down = false;
        engine::Vec2 at{0, 0};
    };
    void Hold(Finger& finger, bool held, engine::Vec2 at, engine::InputState& state);
    void Steer(const engine::InputState& intent, engine::InputState& state, const engine::World& world);
    const engine::TouchJoystick* ShownJoystick(const engine::World& world);
    // The screen point a finger on the button of `key` presses, or none when no such button is shown.
    bool ButtonCentre(int key, const engine::World& world, engine::Vec2& at);

    Finger _stick;
    std::array<Finger, BotButtonKeys.size()> _buttons{}; // one per key of BotButtonKeys, in its order
    // Kept between frames so the searches of the scene do not allocate.
    std::vector<engine::TouchJoystick*> _joysticks;
    std::vector<engine::TouchButton*> _touchButtons;
    std::vector<TouchLayoutSlot*> _slots;
};

} // namespace game
