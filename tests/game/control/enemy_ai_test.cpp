#include "fight_fixture.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/control/enemy_control.h"
#include "game/fighter/banana.h"
#include "game/level/game_play_manager.h"
#include "support/scripted_random.h"
#include "support/temp_content.h"

#include <algorithm>

namespace fighter_test {
namespace {

using game::AnimStates;
using game::EnemyControl;

using testing_support::ScriptedRandom;

class EnemyAi : public FightTest {
protected:
    EnemyAi() {
        // The enemy is given its hero by hand and its combat lock is opened. A delayed unlock is
        // cancelled so that no timer reopens a lock during a test.
        enemyDriver->_playerCharacterControl = hero;
        enemyDriver->CombatUnLock();
        enemyDriver->CancelInvoke("CombatUnLock");
    }
};

TEST_F(EnemyAi, AwarenessStartsJustInsideTheSeeDistanceAndLasts) {
    enemy->transform().SetPosition(engine::Vec3(0, 0, 5));
    enemyDriver->_seeDistance = 5;
    // UpdateProc is called without a world step, so nobody walks and the distances stay exact: 5
    // is not seen, 4.99 is, and at 9 the enemy still remembers.
    enemyDriver->UpdateProc();
    EXPECT_FALSE(enemyDriver->_iSaw);
    enemy->transform().SetPosition(engine::Vec3(0, 0, 4.99f));
    enemyDriver->UpdateProc();
    EXPECT_TRUE(enemyDriver->_iSaw);
    enemy->transform().SetPosition(engine::Vec3(0, 0, 9));
    enemyDriver->UpdateProc();
    EXPECT_TRUE(enemyDriver->_iSaw);
}

// Grab, combo and attack permission succeed below their chance; jump attack, flying attack, block and
// struggle at or below it, so a chance of 0 still leaves them a roll of 0.
TEST_F(EnemyAi, RollsCompareStrictlyOrNotAsEachDecisionDemands) {
    for (const int r : {0, 1, 37, 99}) {
        const ScriptedRandom rolls({static_cast<uint32_t>(r)});
        enemyDriver->_attackFreq = r; // permission needs the roll below the chance
        EXPECT_TRUE(enemyDriver->CantCombo()) << "roll " << r;
        enemyDriver->_attackFreq = r + 1;
        EXPECT_FALSE(enemyDriver->CantCombo()) << "roll " << r;

        enemy->_state = AnimStates::IDLE;
        enemy->SetAnimBool("Defence", false);
        enemyDriver->_defenceFreq = r; // the block holds at equality
        enemyDriver->Defence();
        EXPECT_EQ(enemy->_state, AnimStates::DEFENCE) << "roll " << r;
        enemy->_state = AnimStates::IDLE;
        enemyDriver->_defenceFreq = r - 1;
        enemyDriver->Defence();
        EXPECT_EQ(enemy->_state, AnimStates::IDLE) << "roll " << r;
    }
}

TEST_F(EnemyAi, NoAttackStartsWhileTheHeroCannotBeHitOrDuringAPause) {
    // Rolls run from 0 to 99 and so lie below 100: luck cannot refuse, and a refusal below comes
    // from the condition under test.
    enemyDriver->_attackFreq = 100;
    EXPECT_FALSE(enemyDriver->CantCombo());
    heroDriver->_inactive = true;
    EXPECT_TRUE(enemyDriver->CantCombo());
    heroDriver->_inactive = false;
    enemyDriver->CombatLock();
    EXPECT_TRUE(enemyDriver->CantCombo());
    enemyDriver->CombatUnLock();

    struct Case {
        AnimStates heroState;
        bool inAirAllowed;
        bool refused;
    };
    // The permission for a hero in the air lifts the refusal for JUMP but not for ATTACK, and a
    // hero in HIT may be attacked without it.
    for (const Case& c : {Case{AnimStates::JUMP, false, true}, Case{AnimStates::JUMP, true, false},
                          Case{AnimStates::AIR, false, true}, Case{AnimStates::ATTACK, true, true},
                          Case{AnimStates::HIT, false, false}}) {
        hero->_state = c.heroState;
        enemyDriver->_canAttackWhilePlayerInAir = c.inAirAllowed;
        EXPECT_EQ(enemyDriver->CantCombo(), c.refused) << static_cast<int>(c.heroState);
    }
}

TEST_F(EnemyAi, AnAwareEnemyWalksUpAndStrikesAtCloseRange) {
    enemy->transform().SetPosition(engine::Vec3(0, 0, 3));
    enemyDriver->_attackFreq = 100;
    enemyDriver->_grabFreq = 0;
    enemyDriver->_jumpAttackFreq = 0; // a roll of 0 would still allow one: every roll here is 50
    enemyDriver->_flyingAttackFreq = 0;
    enemyDriver->_stopDistance = 1;
    const ScriptedRandom rolls({50});
    world.Step(2);
    bool attacked = false;
    for (int frame = 0; frame < 240 && !attacked; ++frame) {
        world.Step(1);
        attacked = enemy->_state == AnimStates::ATTACK;
    }
    EXPECT_TRUE(attacked);
    // It strikes from within reach of the hero, having walked in from 3 m.
    EXPECT_LT(enemy->transform().Position().z, 1.6f);
    EXPECT_EQ(enemy->_direction, -1);
    EXPECT_TRUE(enemyDriver->_combatLock);
}

// After a jumping attack the enemy lands and decides again: landing must hand the driver back.
TEST_F(EnemyAi, AnEnemyAttacksAgainAfterAJumpingAttackLands) {
    enemy->transform().SetPosition(engine::Vec3(0, 0, 2.2f));
    enemyDriver->_attackFreq = 100;
    enemyDriver->_jumpAttackFreq = 100;
    world.Step(2);
    int jumps = 0;
    AnimStates last = enemy->_state;
    for (int frame = 0; frame < 600; ++frame) {
        world.Step(1);
        // Counts entries into JUMP, not frames in it: a leap of 30 frames adds 1, because last is
        // JUMP from its second frame on.
        jumps += enemy->_state == AnimStates::JUMP && last != AnimStates::JUMP;
        last = enemy->_state;
        // The hero is restored each frame. A hit could leave him inactive, in a state that refuses
        // attacks or without health, and the enemy would stop for that reason.
        heroDriver->_inactive = false;
        hero->_state = AnimStates::IDLE;
        hero->_currentHealth = hero->_maximumHealth;
        // Keep the enemy at mid range, where it leaps.
        if (enemy->_state == AnimStates::IDLE) {
            enemy->transform().SetPosition(engine::Vec3(0, 0, 2.2f));
        }
    }
    EXPECT_GE(jumps, 2);
}

// Two enemies, one weapon nearer to both than the hero: only the first wants it; the second walks on.
TEST_F(EnemyAi, OnlyOneEnemyGoesForAWeapon) {
    game::CharacterControl* second = AddEnemy(4.0f);
    ASSERT_NE(second, nullptr);
    auto* secondDriver = second->GetComponent<EnemyControl>();
    secondDriver->_playerCharacterControl = hero;
    enemy->transform().SetPosition(engine::Vec3(0, 0, 3.5f));
    game::Weapons* bat = AddWeapon(engine::Vec3(0.5f, 0.05f, 3.0f), game::Hand::Both, 3, false, 1);
    world.Step(2);
    // The order matters: the first driver marks the bat as wanted, and the second then finds it
    // taken.
    for (EnemyControl* driver : {enemyDriver, secondDriver}) {
        driver->_canPickWeapon = true;
        driver->WeaponChecker();
    }
    EXPECT_EQ(enemyDriver->_gonnaPickWeapon.Get(), bat);
    EXPECT_EQ(secondDriver->_gonnaPickWeapon.Get(), nullptr);
    EXPECT_TRUE(bat->_enemyWantsToPick);

    // Holding a two-handed weapon, an enemy looks for nothing more; holding a one-handed one, only for
    // another one-handed one.
    enemyDriver->_gonnaPickWeapon = nullptr;
    // The goal and the mark are both cleared, so the bat is free again and the knife in hand is
    // the reason to leave it.
    bat->_enemyWantsToPick = false;
    game::Weapons* knife = AddWeapon(engine::Vec3(0, 10, 40), game::Hand::Right, 3, false, 1);
    knife->holdedHand = game::Hand::Right;
    enemy->_holdedWeaopons = {knife};
    enemyDriver->WeaponChecker();
    EXPECT_EQ(enemyDriver->_gonnaPickWeapon.Get(), nullptr) << "the bat needs both hands";
}

// Whatever ends an enemy's walk to a weapon (the punch meant to pick it up throwing a carried object
// instead, the enemy leaving play), the weapon is free for the others again.
TEST_F(EnemyAi, AWeaponAnEnemyStopsGoingForIsFreeForTheOthersAgain) {
    game::Weapons* bat = AddWeapon(engine::Vec3(0.5f, 0.05f, 3.0f), game::Hand::Both, 3, false, 1);
    enemy->transform().SetPosition(engine::Vec3(0, 0, 3.5f));
    world.Step(2);
    enemyDriver->_canPickWeapon = true;
    const auto goForTheBat = [&] {
        enemyDriver->WeaponChecker();
        ASSERT_EQ(enemyDriver->_gonnaPickWeapon.Get(), bat);
        ASSERT_TRUE(bat->_enemyWantsToPick);
    };

    goForTheBat();
    enemy->_lifting = true; // carrying nothing any more: the punch only empties the hands
    enemyDriver->destinationPos = enemy->transform().Position();
    EXPECT_TRUE(enemyDriver->Combat());
    EXPECT_FALSE(enemy->_lifting);
    EXPECT_EQ(enemyDriver->_gonnaPickWeapon.Get(), nullptr);
    EXPECT_FALSE(bat->_enemyWantsToPick) << "the punch picked nothing up";

    enemy->_state = AnimStates::IDLE;
    goForTheBat();
    enemy->gameObject().SetActive(false);
    EXPECT_FALSE(bat->_enemyWantsToPick) << "an enemy out of play";
}

// A hurt enemy that may eat bananas, 3 m from the hero, and a banana lying where the test says.
class EnemyBananas : public EnemyAi {
protected:
    EnemyBananas() {
        enemy->transform().SetPosition(engine::Vec3(0, 0, 3));
        enemyDriver->_iSaw = true;
        enemyDriver->_canPickBanana = true;
        // No action on the way: the walk is what is under test.
        enemyDriver->_attackFreq = 0;
    }
    // Drops a banana at depth 0 and `z`, and waits with the enemy held still until it can be eaten.
    game::Banana* LayBanana(float z, float healthPercent = 30) {
        const auto* source = engine::Resources::Load<engine::ObjectTemplate>("Banana");
        EXPECT_NE(source, nullptr);
        // ASSERT macros return without a value and cannot be used here, so the failure is recorded
        // and null is returned, which callers must check.
        if (source == nullptr) {
            return nullptr;
        }
        engine::GameObject* object =
            engine::Instantiate(*source, engine::Vec3(0, 0.3f, z), engine::QuatIdentity);
        auto* banana = object->GetComponent<game::Banana>();
        banana->_healthPercent = healthPercent;
        banana->Spawn(engine::Vec3(0, 0.3f, z), 0);
        // The driver is off while the banana becomes ready to eat, or the enemy would leave its
        // starting place before the test begins.
        enemyDriver->SetEnabled(false);
        world.StepSeconds(1.2f);
        enemyDriver->SetEnabled(true);
        EXPECT_TRUE(banana->Pickable());
        return banana;
    }
    void Hurt(float share) { enemy->_currentHealth = enemy->_maximumHealth * share; }
};

TEST_F(EnemyBananas, OnlyAHurtEnemyAllowedToEatThemGoesForTheNearestBananaAndEatsIt) {
    struct Case {
        const char* what;
        bool canPick;
        float health; // share of the maximum
        float bananaZ;
        bool eats;
    };
    // From z = 3 the banana at 5.5 is 2.5 away, nearer than the hero at 3; the one at -1.8 is 4.8
    // away, so the hero wins. A share of exactly 0.5 does not count as hurt.
    for (const Case& c :
         {Case{"hurt, allowed, banana beyond it", true, 0.3f, 5.5f, true},
          Case{"just below the threshold", true, 0.49f, 5.5f, true}, Case{"healthy", true, 0.8f, 5.5f, false},
          Case{"at the threshold", true, 0.5f, 5.5f, false},
          Case{"an ordinary enemy", false, 0.3f, 5.5f, false},
          Case{"the hero is nearer than the banana", true, 0.3f, -1.8f, false}}) {
        // One enemy serves all the cases, so what the last one left in position, state and
        // movement is reset.
        enemy->transform().SetPosition(engine::Vec3(0, 0, 3));
        enemy->_state = AnimStates::IDLE;
        enemyDriver->_dontMove = false;
        enemyDriver->_canPickBanana = c.canPick;
        game::Banana* banana = LayBanana(c.bananaZ);
        ASSERT_NE(banana, nullptr);
        Hurt(c.health);
        const float before = enemy->_currentHealth;
        float nearest = 100;
        // An eaten banana goes inactive and ends the loop; an enemy that should leave it alone is
        // watched for the full 180 frames.
        for (int frame = 0; frame < 180 && banana->gameObject().ActiveSelf(); ++frame) {
            world.Step();
            nearest = std::min(nearest,
                               glm::length(enemy->transform().Position() - banana->transform().Position()));
        }
        EXPECT_EQ(!banana->gameObject().ActiveSelf(), c.eats) << c.what;
        if (c.eats) {
            // It walked up to within the banana's reach, ate it, and it healed by the banana's share.
            EXPECT_LE(nearest, banana->_pickUpRange) << c.what;
            // 0.3 is LayBanana's default of 30 percent: health goes from 0.3 of the maximum to
            // 0.6, or from 0.49 to 0.79, short of the top in both cases.
            EXPECT_FLOAT_EQ(enemy->_currentHealth, before + enemy->_maximumHealth * 0.3f) << c.what;
            EXPECT_TRUE(manager->_bananaTransform.empty()) << c.what;
            EXPECT_FALSE(enemyDriver->_gonnaPickBanana) << c.what;
            // Then it is back after the hero.
            EXPECT_EQ(enemy->_direction, -1) << c.what;
        } else {
            EXPECT_FLOAT_EQ(enemy->_currentHealth, before) << c.what;
            EXPECT_FALSE(enemyDriver->_gonnaPickBanana) << c.what;
            EXPECT_EQ(manager->_bananaTransform.size(), 1u) << c.what;
            // The uneaten banana must be gone before the next case, or the manager's list would
            // hold two and the size check would fail.
            world->Destroy(&banana->gameObject());
            world.Step();
        }
    }
}

TEST_F(EnemyBananas, ABananaTheHeroTakesFirstIsNotChasedFurther) {
    game::Banana* banana = LayBanana(5.5f);
    ASSERT_NE(banana, nullptr);
    Hurt(0.3f);
    const float before = enemy->_currentHealth;
    // Ten frames are enough to choose the banana and turn, but not to reach it 2.5 away.
    world.Step(10);
    ASSERT_EQ(enemyDriver->_gonnaPickBanana.Get(), banana);
    EXPECT_EQ(enemy->_direction, 1) << "it turned its back on the hero for the banana";
    // The hero gets there first, from the side.
    engine::Vec3 at = banana->transform().Position();
    at.y = 0;
    hero->transform().SetPosition(at + engine::Vec3(1, 0, 0));
    world.Step(2);
    ASSERT_FALSE(banana->gameObject().ActiveSelf());
    EXPECT_FALSE(enemyDriver->_gonnaPickBanana);
    // It goes for the hero now: its goal is the stop distance in front of him, not where the banana lay.
    for (int frame = 0; frame < 10; ++frame) {
        world.Step();
        const engine::Vec3 heroAt = hero->transform().Position();
        // With direction 1 the goal is the hero's z minus the stop distance, with -1 it is added.
        // The hero stands one unit to the side, so a goal left on the banana would miss by far
        // more than 0.05.
        const engine::Vec3 goal =
            heroAt - engine::Vec3(0, 0, static_cast<float>(enemy->_direction) * enemyDriver->_stopDistance);
        EXPECT_LT(glm::length(enemyDriver->destinationPos - goal), 0.05f) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(enemy->_currentHealth, before);
}

TEST_F(EnemyAi, AnEnemyWithoutItsHeroIdles) {
    enemyDriver->_playerCharacterControl = nullptr;
    // A chance of 100 would let it attack at the first opportunity, so staying idle shows that a
    // null hero holds the decision back.
    enemyDriver->_attackFreq = 100;
    world.Step(30);
    EXPECT_EQ(enemy->_state, AnimStates::IDLE);
}

TEST(EnemyLevelling, TheTableByKindAndLevel) {
    struct Case {
        int level;
        bool boss, sp;
        int attack, combo, grab, defence, eskiv, avoid, leap, flyingGrab;
        engine::Vec2 rate;
    };
    const Case cases[] = {
        {0, false, false, 40, 0, 0, 15, 10, 0, 15, 0, {1.0f, 2.0f}},
        {50, false, false, 70, 0, 15, 30, 25, 20, 15, 0, {0.6f, 1.625f}},
        {100, false, false, 70, 0, 15, 30, 25, 20, 15, 0, {0.6f, 1.5f}},
        {100, true, false, 70, 30, 20, 60, 60, 60, 5, 0, {1.0f, 2.0f}},
        {10, true, false, 50, 10, 15, 40, 40, 40, 5, 0, {1.0f, 2.0f}},
        {0, true, true, 50, 5, 10, 50, 50, 50, 5, 5, {0.3f, 0.8f}},
        {100, true, true, 80, 50, 40, 80, 80, 80, 5, 15, {0.3f, 0.8f}},
        // _SP alone: the attack and flying-grab rows follow it, the rest is the ordinary column.
        {0, false, true, 50, 0, 0, 15, 10, 0, 15, 5, {1.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        // Leveler and enemy are new for each row and belong to no world, so no value carries over
        // from one row to the next.
        game::EnemyLeveler leveler;
        leveler._level = c.level;
        leveler._boss = c.boss;
        leveler._SP = c.sp;
        EnemyControl enemy;
        leveler.Apply(enemy);
        const std::string what =
            "level " + std::to_string(c.level) + (c.boss ? " boss" : "") + (c.sp ? " SP" : "");
        EXPECT_EQ(enemy._attackFreq, c.attack) << what;
        EXPECT_EQ(enemy._comboAttackFreq, c.combo) << what;
        EXPECT_EQ(enemy._grabFreq, c.grab) << what;
        EXPECT_EQ(enemy._defenceFreq, c.defence) << what;
        EXPECT_EQ(enemy._eskivFreq, c.eskiv) << what;
        EXPECT_EQ(enemy._avoidGrabFreq, c.avoid) << what;
        EXPECT_EQ(enemy._jumpAttackFreq, c.leap) << what;
        // Both leaping attacks are checked against the one leap column.
        EXPECT_EQ(enemy._flyingAttackFreq, c.leap) << what;
        EXPECT_EQ(enemy._flyingGrabFreq, c.flyingGrab) << what;
        EXPECT_NEAR(enemy._combatRate.x, c.rate.x, 1e-5f) << what;
        EXPECT_NEAR(enemy._combatRate.y, c.rate.y, 1e-5f) << what;
        EXPECT_EQ(enemy._boss, c.boss) << what;
        EXPECT_TRUE(enemy._canPickWeapon && enemy._canLift && enemy._canAttackWhilePlayerInAir) << what;
    }
}

TEST(EnemyContent, ChancesAndDistancesOutOfRangeAreContentErrors) {
    // Both registrations come before the first load, since the content names the Template kind and
    // the EnemyControl type.
    engine::RegisterTemplateKind();
    game::RegisterControlComponents();
    testing_support::TempContent content;
    struct Case {
        const char* fields;
        const char* path;
    };
    // Each case breaks one limit: a value below 0, a percentage above 100, or a pair whose first
    // number is greater than its second.
    const Case cases[] = {{R"({"_seeDistance": -1})", "_seeDistance"},
                          {R"({"_grabFreq": 101})", "_grabFreq"},
                          {R"({"_eskivFreq": -5})", "_eskivFreq"},
                          {R"({"_combatRate": [2, 1]})", "_combatRate"},
                          {R"({"_pickBananaHealthPercent": 120})", "_pickBananaHealthPercent"}};
    int i = 0;
    for (const Case& c : cases) {
        // Each case writes a resource of its own, Enemy0 to Enemy4, so no load can be answered
        // from an earlier one.
        const std::string path = "Enemy" + std::to_string(i++);
        content.WriteResource(path,
                              std::string(R"({"kind": "Template", "root": {"name": "E", "components": [)") +
                                  R"({"type": "EnemyControl", "fields": )" + c.fields + "}]}}");
        const auto loaded = engine::Resources::TryLoadAny(path);
        // This has to stop the test, because the next check reads the error, which exists just for
        // a failed load.
        ASSERT_FALSE(loaded) << c.fields;
        EXPECT_NE(loaded.GetError().ToString().find(c.path), std::string::npos)
            << loaded.GetError().ToString();
    }
    // The limits themselves are allowed: a chance of 100 and a distance of 0 load without error.
    content.WriteResource("Fine",
                          R"({"kind": "Template", "root": {"name": "E", "components": [)"
                          R"({"type": "EnemyControl", "fields": {"_grabFreq": 100, "_seeDistance": 0}}]}})");
    EXPECT_NE(engine::Resources::LoadAny("Fine"), nullptr);
}

} // namespace
} // namespace fighter_test
