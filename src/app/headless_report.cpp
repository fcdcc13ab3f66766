/*
 * Follows the player's fighter from frame to frame and logs where it is and what it is doing.
 * AfterFrame works out speeds from the position kept from its previous call, updates the take-off
 * and peak heights, and packs the result into a MotionSample. DescribeMotion turns that sample
 * into words and PlainNumber formats the figures. A line is logged when the words change, when a
 * jump ends, or on every 60th frame.
 */
#include "app/headless_report.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/fighter/character_control.h"

#include <cmath>
#include <cstdio>

namespace app {
namespace {

// Below this a fighter counts as standing still: foot sliding and physics settling move it a little.
constexpr float WalkingSpeed = 0.2f;

bool Airborne(game::AnimStates state) {
    return state == game::AnimStates::JUMP || state == game::AnimStates::AIR ||
           state == game::AnimStates::JUMPATTACK;
}

} // namespace

std::string PlainNumber(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Rounding comes before the zero test so that small negatives are caught: -0.004 at two
    // decimals becomes -0.4, rounds to -0, and is then replaced by a plain 0.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) {
        rounded = 0; // -0 reads as 0
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    std::string s = text;
    // Zeros are stripped only after a decimal point, since those of a whole number count: with
    // decimals 0, "100" must stay as it is. The point also stops the loop, so "10.00" shrinks to
    // "10." and then "10".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') {
            s.pop_back();
        }
        if (s.back() == '.') {
            s.pop_back();
        }
    }
    return s == "-0" ? "0" : s;
}

std::string DescribeMotion(const MotionSample& sample) {
    using game::AnimStates;
    // A negative state means there is no fighter component; the empty text makes AfterFrame log
    // the position alone.
    if (sample.state < 0) {
        return "";
    }
    switch (static_cast<AnimStates>(sample.state)) {
    case AnimStates::IDLE:
        // The idle state covers walking too, so speed decides: 0.002 m in 1/60 s is 0.12 m/s and
        // reads as standing, 0.005 m is 0.3 m/s and reads as walking.
        return sample.groundSpeed >= WalkingSpeed ? "walking" : "standing";
    case AnimStates::JUMP:
    case AnimStates::AIR:
        // Rising after a jump is jumping; coming down (from its top, or off an edge) is falling.
        return sample.jumped && !sample.descending ? "jumping" : "falling";
    case AnimStates::JUMPATTACK:
        return "jump attack";
    case AnimStates::ATTACK:
        return "attacking";
    case AnimStates::HIT:
        return "hit";
    case AnimStates::KNOCKINGDOWN:
        return "knocked down";
    case AnimStates::KNOCKDOWN:
        return "down";
    case AnimStates::STANDINGUP:
        return "standing up";
    case AnimStates::PICK:
        return "picking up";
    case AnimStates::GRAB:
        return "grabbing";
    case AnimStates::GRABBED:
        return "grabbed";
    case AnimStates::DEFENCE:
        return "defending";
    case AnimStates::DEATH:
        return "dead";
    case AnimStates::LIFT:
        return "lifting";
    case AnimStates::POWERINGUP:
        return "powering up";
    case AnimStates::SKILL:
        return "using a skill";
    }
    return game::AnimStatesName(static_cast<AnimStates>(sample.state));
}

void HeadlessReport::AfterFrame(engine::World& world) {
    engine::GameObject* player = _enabled ? world.FindWithTag("Player") : nullptr;
    if (player == nullptr) {
        return;
    }
    const auto* fighter = player->GetComponent<game::CharacterControl>();
    const engine::Vec3 p = player->transform().Position();
    const float dt = world.GetTime().deltaTime;
    MotionSample sample;
    // On the first call, or with a zero delta, both speeds keep their default of 0, which avoids a
    // division by zero.
    if (_havePrevious && dt > 0) {
        sample.groundSpeed = std::hypot(p.x - _previous[0], p.z - _previous[2]) / dt;
        sample.verticalSpeed = (p.y - _previous[1]) / dt;
    }
    _previous[0] = p.x;
    _previous[1] = p.y;
    _previous[2] = p.z;
    _havePrevious = true;

    std::string landing;
    if (fighter != nullptr) {
        sample.state = static_cast<int>(fighter->_state);
        const bool airborne = Airborne(fighter->_state);
        if (airborne && !_airborne) {
            // The first airborne state tells how the ground was left: JUMP or JUMPATTACK counts as
            // a jump, AIR as going off an edge. The answer holds until the next take-off, even
            // when a jump later passes into AIR.
            _jumped = fighter->_state != game::AnimStates::AIR;
            _descending = false;
            _takeOffHeight = p.y;
            _peakHeight = p.y;
        } else if (!airborne && _airborne && _jumped) {
            // With a take-off at 0.5 and a peak at 1.75 this reads "jumped 1.25 m high". A fall
            // off an edge gets no such note.
            landing = "  (jumped " + PlainNumber(_peakHeight - _takeOffHeight) + " m high)";
        }
        if (airborne) {
            _peakHeight = std::max(_peakHeight, p.y);
            // Frames without a physics step do not move the body: once it comes down, it stays coming down.
            _descending = _descending || sample.verticalSpeed < 0;
        }
        // Stored only now, because the take-off and landing tests above compare with the previous
        // frame's value.
        _airborne = airborne;
        sample.jumped = _jumped;
        sample.descending = _descending;
    }
    std::string description = DescribeMotion(sample);
    const bool changed = description != _lastDescription;
    _lastDescription = description;
    if (!changed && landing.empty() && world.GetTime().frameCount % 60 != 0) {
        return;
    }
    std::string text = PlainNumber(world.GetTime().time) + " s  " + player->Name() + " at x " +
                       PlainNumber(p.x) + " y " + PlainNumber(p.y) + " z " + PlainNumber(p.z);
    if (!description.empty()) {
        text += "  " + description;
    }
    // The height is relative to the take-off point, so it goes negative below it: from 2 down to
    // 0.5 gives -1.5.
    if (_airborne) {
        text += ", height " + PlainNumber(p.y - _takeOffHeight);
    }
    engine::Log::Line(text + landing);
}

} // namespace app
