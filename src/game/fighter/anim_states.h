#pragma once

#include <cstdint>
#include <initializer_list>

namespace game {

// The fighter's state. The numbering is fixed: the fighting rules compare sets of these values.
enum class AnimStates {
    IDLE = 0,
    JUMP = 1,
    AIR = 2,
    HIT = 3,
    KNOCKINGDOWN = 4,
    KNOCKDOWN = 5,
    STANDINGUP = 6,
    ATTACK = 7,
    JUMPATTACK = 8,
    PICK = 9,
    GRAB = 10,
    GRABBED = 11,
    DEFENCE = 12,
    DEATH = 13,
    LIFT = 14,
    POWERINGUP = 15,
    SKILL = 16,
};

constexpr int AnimStatesCount = 17;

// "IDLE", "JUMP", ... for logs and reports; "?" outside the enumeration.
constexpr const char* AnimStatesName(AnimStates state) {
    constexpr const char* names[AnimStatesCount] = {
        "IDLE",       "JUMP",   "AIR",        "HIT",        "KNOCKINGDOWN", "KNOCKDOWN",
        "STANDINGUP", "ATTACK", "JUMPATTACK", "PICK",       "GRAB",         "GRABBED",
        "DEFENCE",    "DEATH",  "LIFT",       "POWERINGUP", "SKILL"};
    const int index = static_cast<int>(state);
    return index >= 0 && index < AnimStatesCount ? names[index] : "?";
}

// A set of fighter states as a bit mask.
class StateSet {
public:
    constexpr StateSet(std::initializer_list<AnimStates> states) {
        for (AnimStates s : states) {
            _bits |= 1u << static_cast<int>(s);
        }
    }
    constexpr bool Contains(AnimStates state) const { return (_bits >> static_cast<int>(state)) & 1u; }

private:
    uint32_t _bits = 0;
};

// The states in which each action may start; every other state blocks it.
namespace AllowedStates {
using enum AnimStates;
constexpr StateSet Move{IDLE, JUMP, AIR, JUMPATTACK, POWERINGUP};
constexpr StateSet Rotate{IDLE, JUMP, AIR, ATTACK, JUMPATTACK, POWERINGUP};
constexpr StateSet Combo{IDLE, ATTACK, POWERINGUP};
constexpr StateSet Attack{IDLE, JUMP, AIR, ATTACK, GRAB, DEFENCE, POWERINGUP};
constexpr StateSet Jump{IDLE, ATTACK, GRAB, POWERINGUP};
constexpr StateSet Grab{IDLE, ATTACK, GRAB, DEFENCE, POWERINGUP};
constexpr StateSet Defence{IDLE, GRAB, GRABBED, DEFENCE, POWERINGUP};
constexpr StateSet Eskiv{IDLE, HIT, ATTACK, GRAB, GRABBED, DEFENCE, POWERINGUP};
} // namespace AllowedStates

} // namespace game
