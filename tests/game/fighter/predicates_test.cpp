/*
 * Pins down which states and flags forbid each of eight fighter actions. The predicates answer in
 * the negative, true meaning blocked, so the tables of allowed states are compared inverted. One
 * test sweeps every state with the flags down, the other holds the state at IDLE and raises one
 * flag at a time. The fighter is settled for a few frames first, and no frame runs during the
 * sweeps, so the values written by hand stay in force.
 */
#include "fighter_fixture.h"

#include <functional>
#include <set>

namespace fighter_test {
namespace {

using game::AnimStates;
using game::CharacterControl;
using enum AnimStates;

// Pairs a predicate with the full set of states in which it must return false; a state left out of
// the set is expected to block.
struct PredicateCase {
    const char* name;
    std::function<bool(const CharacterControl&)> blocked;
    std::set<AnimStates> allowed;
};

// Every action against every one of the 17 states, on a fighter standing on the floor with no flag set.
TEST_F(FighterTest, EachPredicateAllowsExactlyItsStates) {
    CharacterControl* fighter = Spawn("Fighters/Strand", engine::Vec3(0));
    ASSERT_NE(fighter, nullptr);
    Activate(*fighter);
    world.Step(5);
    const PredicateCase cases[] = {
        {"CantMove", &CharacterControl::CantMove, {IDLE, JUMP, AIR, JUMPATTACK, POWERINGUP}},
        {"CantRotate", &CharacterControl::CantRotate, {IDLE, JUMP, AIR, ATTACK, JUMPATTACK, POWERINGUP}},
        {"CantCombo", &CharacterControl::CantCombo, {IDLE, ATTACK, POWERINGUP}},
        {"CantAttack", &CharacterControl::CantAttack, {IDLE, JUMP, AIR, ATTACK, GRAB, DEFENCE, POWERINGUP}},
        {"CantJump", &CharacterControl::CantJump, {IDLE, ATTACK, GRAB, POWERINGUP}},
        {"CantGrab", &CharacterControl::CantGrab, {IDLE, ATTACK, GRAB, DEFENCE, POWERINGUP}},
        {"CantDefence", &CharacterControl::CantDefence, {IDLE, GRAB, GRABBED, DEFENCE, POWERINGUP}},
        {"CantEskiv", &CharacterControl::CantEskiv, {IDLE, HIT, ATTACK, GRAB, GRABBED, DEFENCE, POWERINGUP}},
    };
    for (const PredicateCase& c : cases) {
        // Relies on the states being numbered from 0 without gaps, so that the cast yields each of
        // them once. For CantMove, ATTACK is not in the set, so the expected answer is true; for
        // IDLE it is false.
        for (int s = 0; s < game::AnimStatesCount; ++s) {
            fighter->_state = static_cast<AnimStates>(s);
            EXPECT_EQ(c.blocked(*fighter), !c.allowed.contains(fighter->_state))
                << c.name << " in state " << s;
        }
    }
}

// The flags block their actions even in an allowed state.
TEST_F(FighterTest, FlagsBlockTheirActionsInIdle) {
    CharacterControl* fighter = Spawn("Fighters/Strand", engine::Vec3(0));
    ASSERT_NE(fighter, nullptr);
    Activate(*fighter);
    world.Step(5);
    // Names the flag through a pointer to member, so that one loop can set and clear any of them.
    struct FlagCase {
        bool CharacterControl::*flag;
        std::set<std::string> blocks;
    };
    const std::pair<const char*, bool (CharacterControl::*)() const> predicates[] = {
        {"CantMove", &CharacterControl::CantMove},       {"CantRotate", &CharacterControl::CantRotate},
        {"CantCombo", &CharacterControl::CantCombo},     {"CantAttack", &CharacterControl::CantAttack},
        {"CantJump", &CharacterControl::CantJump},       {"CantGrab", &CharacterControl::CantGrab},
        {"CantDefence", &CharacterControl::CantDefence}, {"CantEskiv", &CharacterControl::CantEskiv}};
    const FlagCase flags[] = {
        {&CharacterControl::_comboStarts, {"CantCombo"}},
        {&CharacterControl::_flyingAttack, {"CantCombo", "CantJump", "CantDefence", "CantEskiv"}},
        {&CharacterControl::_lifting, {"CantCombo", "CantJump", "CantDefence"}},
        {&CharacterControl::_attackLock, {"CantAttack", "CantGrab"}},
    };
    // IDLE is in the allowed set of all eight predicates, so a true answer below can come only
    // from the flag.
    fighter->_state = IDLE;
    for (const FlagCase& f : flags) {
        fighter->*f.flag = true;
        // All eight predicates are asked, not just the listed ones, so a flag that blocks too much
        // fails as well: _attackLock must stop CantAttack and CantGrab but leave CantCombo false.
        for (const auto& [name, predicate] : predicates) {
            EXPECT_EQ((fighter->*predicate)(), f.blocks.contains(name)) << name;
        }
        // Cleared before the next round, or its blocks would add to those of the following flag.
        fighter->*f.flag = false;
    }
}

} // namespace
} // namespace fighter_test
