#include "fighter_fixture.h"

#include "app/registration.h"

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/data/config.h"
#include "game/fighter/weapons.h"
#include "game/level/game_play_manager.h"

#include <fstream>
#include <map>
#include <sstream>

namespace fighter_test {
namespace {

using game::AnimStates;
using game::Hand;

// What one frame of the run shows of the fighters and the two weapons.
struct Frame {
    AnimStates hero, dummy, dummy2;
    float dummyHealth, dummy2Health;
    size_t held;
    Hand heldHand;
    int batUses, knifeUses;
    bool batBroken, batActive, knifeActive, batFlying;
};

// The weapon yard demo as the game binary runs it (every module registered, the engine systems
// installed, the scripted input): bat, knife, grab.
TEST(WeaponYard, TheDemoPicksSwingsBreaksThrowsAndGrabs) {
    engine::World yard;
    ASSERT_TRUE(StartDemo(yard, "WeaponYard", "weapon_yard.txt"));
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

    std::vector<Frame> frames;
    for (int i = 1; i < 760; ++i) {
        yard.Frame(testing_support::TestWorld::FrameDelta);
        Frame f{hero->_state,
                dummy->_state,
                dummy2->_state,
                dummy->_currentHealth,
                dummy2->_currentHealth,
                hero->_holdedWeaopons.size(),
                hero->_holdedWeaopons.empty() ? Hand::Right : hero->_holdedWeaopons[0]->holdedHand,
                bat->_useCount,
                knife->_useCount,
                bat->_broken->ActiveSelf(),
                bat->gameObject().ActiveSelf(),
                knife->gameObject().ActiveSelf(),
                bat->_throwed};
        frames.push_back(f);
    }
    const auto at = [&](int frame) { return frames[static_cast<size_t>(frame - 1)]; };

    // The bat is the nearer: picked into both hands.
    EXPECT_EQ(at(20).hero, AnimStates::PICK);
    EXPECT_EQ(at(45).held, 1u);
    EXPECT_EQ(at(45).heldHand, Hand::Both);
    // Five swings at Dummy wear it out; the last one snaps it.
    EXPECT_EQ(at(240).batUses, 0);
    EXPECT_TRUE(at(240).batBroken);
    EXPECT_FLOAT_EQ(at(240).dummyHealth, 200 - 5 * bat->_damage * hero->_weaponDamageMuliplyer);
    // The next punch throws it at Dummy; with no throws left it blinks out after landing.
    EXPECT_TRUE(at(275).batFlying);
    EXPECT_EQ(at(275).held, 0u);
    EXPECT_LT(at(290).dummyHealth, at(240).dummyHealth);
    EXPECT_FALSE(at(500).batActive);
    // The knife: picked into the right hand, three stabs, thrown, gone on landing.
    EXPECT_EQ(at(330).held, 1u);
    EXPECT_EQ(at(330).heldHand, Hand::Right);
    EXPECT_EQ(at(435).knifeUses, 0);
    EXPECT_EQ(at(470).held, 0u);
    EXPECT_LT(at(470).dummyHealth, at(435).dummyHealth);
    EXPECT_FALSE(at(700).knifeActive);
    // Dummy2 is seized, takes the three grab hits and is let go.
    EXPECT_EQ(at(540).hero, AnimStates::GRAB);
    EXPECT_EQ(at(540).dummy2, AnimStates::GRABBED);
    EXPECT_FLOAT_EQ(at(700).dummy2Health, 200 - 3 * hero->_grabDamage);
    EXPECT_NE(at(700).dummy2, AnimStates::GRABBED);
    EXPECT_NE(at(700).hero, AnimStates::GRAB);
    EXPECT_TRUE(manager->_availableWeapons.empty());
    EXPECT_TRUE(manager->_allWeapons.empty());
}

// Every weapon of the list has its template, loads, and can be given to a fighter from the start.
TEST_F(FighterTest, EveryWeaponTemplateLoadsAndStartingWeaponsGoToTheirHands) {
    for (size_t number = 1; number < game::Config::WeaponNames.size(); ++number) {
        const std::string path = "items/" + game::Config::WeaponNames[number];
        SCOPED_TRACE(path);
        const auto* source = engine::Resources::Load<engine::ObjectTemplate>(path);
        ASSERT_NE(source, nullptr);
    }
    struct Case {
        int both, left, right;
        std::map<std::string, Hand> expected; // weapon name -> hand
    };
    const Case cases[] = {
        {1, 6, 6, {{"1BaseBallBat", Hand::Both}}}, // a two-handed weapon fills both hands alone
        {0, 6, 2, {{"6Knife", Hand::Left}, {"2Wrench", Hand::Right}}},
        {0, 3, 0, {{"3Crowbar", Hand::Left}}},
    };
    for (const Case& c : cases) {
        game::CharacterControl* thug = Spawn("Fighters/ThugBruiser", engine::Vec3(0, 0, 4));
        ASSERT_NE(thug, nullptr);
        thug->_bothtHandWeapon = c.both;
        thug->_leftHandWeapon = c.left;
        thug->_rightHandWeapon = c.right;
        Activate(*thug);
        world.Step();
        ASSERT_EQ(thug->_holdedWeaopons.size(), c.expected.size());
        for (const auto& ref : thug->_holdedWeaopons) {
            const auto found = c.expected.find(ref->gameObject().Name());
            ASSERT_NE(found, c.expected.end()) << ref->gameObject().Name();
            EXPECT_EQ(ref->holdedHand, found->second);
            EXPECT_TRUE(ref->_picked);
            const auto& holder =
                found->second == Hand::Left ? thug->LeftHandWeaponHolder : thug->RightHandWeaponHolder;
            EXPECT_EQ(ref->transform().Parent(), &holder->transform());
        }
        thug->DropWeapon();
        world->Destroy(&thug->gameObject());
        world.Step();
    }
}

} // namespace
} // namespace fighter_test
