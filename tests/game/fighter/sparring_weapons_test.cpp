#include "fighter_fixture.h"

#include "engine/core/world.h"
#include "game/fighter/character_control.h"
#include "game/fighter/weapons.h"
#include "game/level/game_play_manager.h"

#include <vector>

namespace fighter_test {
namespace {

using game::AnimStates;
using game::Hand;

// What one frame of the run shows of the fighters, the two weapons and the level's weapon lists.
struct Frame {
    AnimStates hero, dummy, dummy2;
    float dummyHealth, dummy2Health;
    bool dummyActive;
    size_t held;
    Hand heldHand;
    int batUses, knifeUses;
    bool batBroken, batActive, knifeActive, batFlying, knifeFlying;
    size_t allWeapons, availableWeapons;
};

// The Sparring weapon demo as the game binary runs it (every module registered, the engine systems
// installed, the scripted input): the bat worn out on Dummy and thrown, the knife worn out on Dummy2
// and thrown, then Dummy2 through the grab chain.
TEST(SparringWeapons, TheDemoWearsOutTheBatAndTheKnifeThrowsBothAndGrabsDummy2) {
    engine::World yard;
    ASSERT_TRUE(StartDemo(yard, "Sparring", "sparring_weapons.txt"));
    auto fighter = [&](const char* name) {
        engine::GameObject* object = yard.Find(name);
        return object != nullptr ? object->GetComponent<game::CharacterControl>() : nullptr;
    };
    game::CharacterControl* hero = fighter("Strand");
    game::CharacterControl* dummy = fighter("Dummy");
    game::CharacterControl* dummy2 = fighter("Dummy2");
    ASSERT_TRUE(hero && dummy && dummy2);
    const auto* manager = yard.FindObjectOfType<game::GamePlayManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->_allWeapons.size(), 2u);
    engine::Ref<game::Weapons> bat = manager->_allWeapons[0], knife = manager->_allWeapons[1];
    ASSERT_EQ(bat->gameObject().Name(), "1BaseBallBat");
    ASSERT_EQ(knife->gameObject().Name(), "6Knife");
    // Read before the run: both weapons are gone by its end.
    const int batSwings = bat->_useCount, knifeStabs = knife->_useCount;
    const float multiplier = hero->_weaponDamageMuliplyer;
    const float batDamage = bat->_damage * multiplier, knifeDamage = knife->_damage * multiplier;
    const float knifeThrow = knife->_throwDamage * multiplier;
    const float dummyHealth = dummy->_maximumHealth, dummy2Health = dummy2->_maximumHealth;

    std::vector<Frame> frames;
    for (int i = 1; i < 660; ++i) {
        yard.Frame(testing_support::TestWorld::FrameDelta);
        frames.push_back(
            {hero->_state, dummy->_state, dummy2->_state, dummy->_currentHealth, dummy2->_currentHealth,
             dummy->gameObject().ActiveSelf(), hero->_holdedWeaopons.size(),
             hero->_holdedWeaopons.empty() ? Hand::Right : hero->_holdedWeaopons[0]->holdedHand,
             bat ? bat->_useCount : -1, knife ? knife->_useCount : -1,
             bat && bat->_broken && bat->_broken->ActiveSelf(), bat && bat->gameObject().ActiveSelf(),
             knife && knife->gameObject().ActiveSelf(), bat && bat->_throwed, knife && knife->_throwed,
             manager->_allWeapons.size(), manager->_availableWeapons.size()});
    }
    const auto at = [&](int frame) { return frames[static_cast<size_t>(frame - 1)]; };

    // The hero steps towards the bat, so it is the nearer: picked into both hands.
    EXPECT_EQ(at(30).hero, AnimStates::PICK);
    EXPECT_EQ(at(55).held, 1u);
    EXPECT_EQ(at(55).heldHand, Hand::Both);
    EXPECT_EQ(at(55).batUses, batSwings);
    // Each swing at Dummy wears the bat by one; the last one snaps it, and Dummy is still standing.
    EXPECT_EQ(at(90).batUses, batSwings - 1);
    EXPECT_FLOAT_EQ(at(90).dummyHealth, dummyHealth - batDamage);
    EXPECT_FALSE(at(90).batBroken);
    EXPECT_EQ(at(175).batUses, 0);
    EXPECT_TRUE(at(175).batBroken);
    EXPECT_FLOAT_EQ(at(175).dummyHealth, dummyHealth - static_cast<float>(batSwings) * batDamage);
    EXPECT_GT(at(175).dummyHealth, 0) << "the bat snaps before Dummy goes down";
    EXPECT_EQ(at(175).held, 1u) << "the stump stays in the hands until the next punch";
    // The next punch throws the stump: out of the hands and of the pickable list, and it finishes Dummy.
    EXPECT_TRUE(at(205).batFlying);
    EXPECT_EQ(at(205).held, 0u);
    EXPECT_EQ(at(205).availableWeapons, 1u);
    EXPECT_EQ(at(205).dummy, AnimStates::DEATH);
    EXPECT_FLOAT_EQ(at(205).dummyHealth, 0);
    // With no throws left the bat blinks out after landing and leaves the level's lists.
    EXPECT_FALSE(at(400).batActive);
    EXPECT_EQ(at(400).allWeapons, 1u);
    EXPECT_FALSE(at(400).dummyActive) << "the dead flicker away";
    // The knife, after the turn to Dummy2: picked into the right hand, worn out in three stabs.
    EXPECT_EQ(at(230).hero, AnimStates::PICK);
    EXPECT_EQ(at(250).held, 1u);
    EXPECT_EQ(at(250).heldHand, Hand::Right);
    EXPECT_EQ(at(285).knifeUses, knifeStabs - 1);
    EXPECT_EQ(at(355).knifeUses, 0);
    EXPECT_FLOAT_EQ(at(355).dummy2Health, dummy2Health - static_cast<float>(knifeStabs) * knifeDamage);
    EXPECT_EQ(at(355).held, 1u);
    // Thrown into Dummy2, who stays up; gone on landing.
    EXPECT_TRUE(at(380).knifeFlying);
    EXPECT_EQ(at(380).held, 0u);
    EXPECT_EQ(at(380).availableWeapons, 0u);
    EXPECT_FLOAT_EQ(at(380).dummy2Health, at(355).dummy2Health - knifeThrow);
    EXPECT_FALSE(at(600).knifeActive);
    // Dummy2 is seized, takes the three grab hits and is thrown clear.
    EXPECT_EQ(at(440).hero, AnimStates::GRAB);
    EXPECT_EQ(at(440).dummy2, AnimStates::GRABBED);
    EXPECT_FLOAT_EQ(at(600).dummy2Health, at(380).dummy2Health - 3 * hero->_grabDamage);
    EXPECT_GT(at(600).dummy2Health, 0);
    EXPECT_NE(at(600).dummy2, AnimStates::GRABBED);
    EXPECT_NE(at(600).hero, AnimStates::GRAB);
    EXPECT_EQ(at(600).allWeapons, 0u);
    EXPECT_EQ(at(600).availableWeapons, 0u);
    EXPECT_FLOAT_EQ(hero->_currentHealth, hero->_maximumHealth);
}

} // namespace
} // namespace fighter_test
