/*
 * Turns the keys and axes the bot means to press into pointer events. Press drives the joystick
 * thumb through Steer, then one finger per entry of BotButtonKeys. Both end in Hold, which
 * compares the wanted state with what the finger last did and queues the difference, so a finger
 * stays down until a later Press or LiftAll lifts it.
 */
#include "game/level/hero_bot_fingers.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "game/control/touch_layout_slot.h"

#include <string>

namespace game {

namespace {

// Fingers of their own, so the bot's thumbs never take over a window's mouse or touches.
constexpr int64_t FirstFinger = 4300;
bool Held(const engine::InputState& intent, int key) {
    return intent.GetKey(key) || intent.GetKeyDown(key);
}

} // namespace

// Queues at most one event per call; a held finger at an unchanged point sends nothing.
void BotFingers::Hold(Finger& finger, bool held, engine::Vec2 at, engine::InputState& state) {
    if (held && !finger.down) {
        state.QueuePointer({finger.id, engine::PointerPhase::Down, at});
    } else if (held && at != finger.at) {
        state.QueuePointer({finger.id, engine::PointerPhase::Move, at});
    } else if (!held && finger.down) {
        // Lifts at the finger's last point, whatever `at` says.
        state.QueuePointer({finger.id, engine::PointerPhase::Up, finger.at});
    }
    finger.down = held;
    finger.at = at;
}

const engine::TouchJoystick* BotFingers::ShownJoystick(const engine::World& world) {
    world.FindObjectsOfType(_joysticks);
    for (const engine::TouchJoystick* stick : _joysticks) {
        if (stick->IsActiveAndEnabled()) {
            return stick;
        }
    }
    return nullptr;
}

// Leaves `at` untouched when it returns false. Digits go by slot name, so Alpha0 + 3 looks for
// "Skill3"; other keys match the code an active button carries.
bool BotFingers::ButtonCentre(int key, const engine::World& world, engine::Vec2& at) {
    const engine::RectTransform* rect = nullptr;
    if (key > engine::KeyCode::Alpha0 && key <= engine::KeyCode::Alpha0 + 4) {
        const std::string name = "Skill" + std::to_string(key - engine::KeyCode::Alpha0);
        world.FindObjectsOfType(_slots);
        for (const TouchLayoutSlot* slot : _slots) {
            if (slot->name == name) {
                rect = slot->GetComponent<engine::RectTransform>();
                break;
            }
        }
    } else {
        world.FindObjectsOfType(_touchButtons);
        for (const engine::TouchButton* button : _touchButtons) {
            if (button->KeyCode() == key && button->IsActiveAndEnabled()) {
                rect = button->GetComponent<engine::RectTransform>();
                break;
            }
        }
    }
    if (rect == nullptr) {
        return false;
    }
    at = rect->ScreenRect().Center();
    return true;
}

void BotFingers::Steer(const engine::InputState& intent, engine::InputState& state,
                       const engine::World& world) {
    // A tapped arrow (waking the hero, a combo's direction) pushes the stick all the way that way.
    engine::Vec2 value{intent.GetAxis(engine::Axis::LeftRight), intent.GetAxis(engine::Axis::UpDown)};
    const float right = static_cast<float>(Held(intent, engine::KeyCode::RightArrow)) -
                        static_cast<float>(Held(intent, engine::KeyCode::LeftArrow));
    const float up = static_cast<float>(Held(intent, engine::KeyCode::UpArrow)) -
                     static_cast<float>(Held(intent, engine::KeyCode::DownArrow));
    // Arrows replace both axes at once: Up alone with the axes at (0.5, 0) gives (0, 1). Left and
    // Right together cancel to 0, which leaves the axes in charge.
    if (right != 0 || up != 0) {
        value = {right, up};
    }
    const engine::TouchJoystick* stick = ShownJoystick(world);
    const bool push = stick != nullptr && (value.x != 0 || value.y != 0);
    if (push && !_stick.down) {
        // The thumb lands on the stick's centre, then slides.
        Hold(_stick, true, stick->CenterOnScreen(), state);
    }
    Hold(_stick, push, push ? stick->PointFor(value) : _stick.at, state);
}

void BotFingers::Press(const engine::InputState& intent, engine::InputState& state,
                       const engine::World& world) {
    // An id of 0 means none were handed out yet. This has to come before Steer, which sends the
    // thumb's id: the stick gets 4300, the ten buttons 4301 to 4310.
    if (_stick.id == 0) {
        _stick.id = FirstFinger;
        for (size_t i = 0; i < _buttons.size(); ++i) {
            _buttons[i].id = FirstFinger + 1 + static_cast<int64_t>(i);
        }
    }
    Steer(intent, state, world);
    for (size_t i = 0; i < BotButtonKeys.size(); ++i) {
        Finger& finger = _buttons[i];
        engine::Vec2 at = finger.at;
        // The button is looked up only as the finger lands; after that the finger keeps its point
        // even if the button moves or hides.
        const bool held =
            Held(intent, BotButtonKeys[i]) && (finger.down || ButtonCentre(BotButtonKeys[i], world, at));
        Hold(finger, held, at, state);
    }
}

void BotFingers::LiftAll(engine::InputState& state) {
    Hold(_stick, false, _stick.at, state);
    for (Finger& finger : _buttons) {
        Hold(finger, false, finger.at, state);
    }
}

} // namespace game
