#include "fight_fixture.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"

#include <functional>
#include <vector>

namespace fighter_test {
namespace {

using game::AnimStates;
using game::AttackType;

class Attacks : public FightTest {
protected:
    // Plays the running attack to its end: its clip's "AttackLock" (0.3 s) clears the lock and its
    // "ToIdle" (0.4 s) makes the fighter idle again.
    void FinishAttack(game::CharacterControl& fighter) {
        for (int frame = 0; frame < 60 && (fighter._attackLock || fighter._state != AnimStates::IDLE);
             ++frame) {
            world.Step();
        }
        ASSERT_FALSE(fighter._attackLock) << "the attack clip never unlocked the fighter";
        ASSERT_EQ(fighter._state, AnimStates::IDLE) << "the attack clip never ended the attack";
    }
    // A punch played through: its clip's "Check4Hit" (0.1 s) strikes, and the clip ends it.
    void PunchAndCheck(game::CharacterControl& fighter) {
        fighter.PunchCombo();
        FinishAttack(fighter);
    }
};

TEST_F(Attacks, ARequestLocksTheFighterIntoItsAttackAtOnce) {
    hero->PunchCombo();
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    EXPECT_TRUE(hero->_attackLock);
    EXPECT_EQ(hero->_currentDamage, hero->_punchDamage);
    // A second request while locked is dropped.
    const game::AttackO* first = hero->_currentAttackObject;
    // The kick must leave the attack object alone, so the address saved before it is compared with
    // the one after it.
    hero->KickCombo();
    EXPECT_EQ(hero->_currentAttackObject, first);
}

TEST_F(Attacks, HitsWithinTheChainPlayTheSetInOrderAndAMissStartsAFreshChain) {
    PunchAndCheck(*hero);
    // The set is known only once the chain has opened. It is read here and kept, so the next two
    // punches also prove that the chain stays within one set.
    const int set = hero->_punchInd;
    EXPECT_EQ(hero->_currentAttackObject, &punches[set]->_attacks[0]);
    EXPECT_EQ(hero->_comboInd, 1);
    PunchAndCheck(*hero);
    EXPECT_EQ(hero->_currentAttackObject, &punches[set]->_attacks[1]);
    PunchAndCheck(*hero);
    EXPECT_EQ(hero->_currentAttackObject, &punches[set]->_attacks[2]);
    EXPECT_EQ(hero->_comboInd, 3);
    // Past the end of the set the chain starts over.
    PunchAndCheck(*hero);
    // The set index is read again here, since a new chain may pick another set; only entry 0 is
    // certain.
    EXPECT_EQ(hero->_currentAttackObject, &punches[hero->_punchInd]->_attacks[0]);

    // A miss (nobody in reach) drops the chain; the next punch opens a new one.
    enemy->transform().SetPosition(engine::Vec3(0, 0, 6));
    // The steps let the world take in the enemy's new place before the next hit check runs.
    world.Step(2);
    PunchAndCheck(*hero);
    EXPECT_EQ(hero->_comboInd, 0);
    hero->PunchCombo();
    EXPECT_EQ(hero->_currentAttackObject, &punches[hero->_punchInd]->_attacks[0]);
}

TEST_F(Attacks, TheChainTimesOutOneSecondAfterTheLastRequest) {
    hero->PunchCombo();
    hero->Check4Hit();
    EXPECT_EQ(hero->_comboInd, 1);
    world.StepSeconds(0.9f); // the attack's clip ends on the way
    EXPECT_EQ(hero->_comboInd, 1);
    world.StepSeconds(0.2f);
    EXPECT_EQ(hero->_comboInd, 0);
}

TEST_F(Attacks, OneBlowOnTwoEnemiesCountsOnceAndEachColliderIsStruckOnce) {
    game::CharacterControl* second = AddEnemy(0.6f);
    ASSERT_NE(second, nullptr);
    world.Step(2);
    hero->PunchCombo();
    hero->Check4Hit();
    hero->Check4Hit(); // the same attack's second check finds only colliders struck already
    EXPECT_EQ(hero->_comboInd, 1);
    EXPECT_LT(enemy->_currentHealth, enemy->_maximumHealth);
    EXPECT_LT(second->_currentHealth, second->_maximumHealth);
    // The loss is a single punch's damage, which shows that the second check did not strike again;
    // a repeated blow would have cost twice as much.
    EXPECT_NEAR(enemy->_maximumHealth - enemy->_currentHealth, hero->_punchDamage, 1e-4f);
}

TEST_F(Attacks, ABlowOnALyingEnemyDoesNotAdvanceTheChain) {
    enemy->_state = AnimStates::KNOCKDOWN;
    PunchAndCheck(*hero); // a ground punch: the enemy lies in front
    EXPECT_EQ(hero->_currentAttackObject, &groundPunches->_attacks[0]);
    // The blow does cost health, as the next line shows, yet it does not count as a chain hit.
    EXPECT_EQ(hero->_comboInd, 0);
    EXPECT_LT(enemy->_currentHealth, enemy->_maximumHealth);

    // Without a ground set the same punch is an ordinary one.
    hero->_groundPunches = nullptr;
    // A null ground set is a valid setup, and the request must fall back to the ordinary sets
    // rather than read through the pointer.
    hero->PunchCombo();
    EXPECT_EQ(hero->_currentAttackObject, &punches[hero->_punchInd]->_attacks[0]);
}

TEST_F(Attacks, TheHitBoxLiesOnTheSideTheFighterFaces) {
    auto finds = [this](const game::CharacterControl& target) {
        // The null entry is a trap: if DrawHitBox appended to the list instead of replacing it,
        // the loop below would meet the null first.
        std::vector<engine::Collider*> found{nullptr}; // the box's list replaces what was there
        hero->DrawHitBox(engine::Vec2(1.3f, 0.7f), found);
        for (engine::Collider* c : found) {
            // The owning objects are compared by address, so a hit on whichever collider belongs
            // to the target counts.
            if (&c->gameObject() == &target.gameObject()) {
                return true;
            }
        }
        return false;
    };
    game::CharacterControl* behind = AddEnemy(-1.1f);
    ASSERT_NE(behind, nullptr);
    world.Step(2);
    EXPECT_TRUE(finds(*enemy));
    EXPECT_FALSE(finds(*behind));
    // Nobody moves between the two pairs of checks, so the sign of the direction alone must swap
    // the results.
    hero->_direction = -1;
    EXPECT_FALSE(finds(*enemy));
    EXPECT_TRUE(finds(*behind));
}

TEST_F(Attacks, AnAirPunchNeedsMoreThanSixTenthsAboveTheFloor) {
    struct Case {
        float feet; // the ray starts 0.2 above the feet
        bool plays;
    };
    // With the ray's 0.2 offset the feet heights become 0.6, 0.65 and 1.4 above the floor. The
    // first only equals the limit and is refused; the other two pass it.
    for (const Case& c : {Case{0.4f, false}, Case{0.45f, true}, Case{1.2f, true}}) {
        // The lock left by a case that played would drop the next request, and a leftover attack
        // object would look like a new one, so both are cleared each time.
        hero->_attackLock = false;
        hero->_currentAttackObject = nullptr;
        hero->_state = AnimStates::JUMP;
        hero->transform().SetPosition(engine::Vec3(0, c.feet, 0));
        hero->PunchCombo();
        EXPECT_EQ(hero->_currentAttackObject != nullptr, c.plays) << "feet at " << c.feet;
        if (c.plays) {
            EXPECT_EQ(hero->_currentAttackObject, &jumpPunches->_attacks[0]);
            EXPECT_EQ(hero->_state, AnimStates::JUMPATTACK);
        }
    }
}

TEST_F(Attacks, TestModeAlwaysUsesTheLastSetAndAdvancesEvenOnAMiss) {
    hero->_test = true;
    enemy->transform().SetPosition(engine::Vec3(0, 0, 6));
    world.Step(2);
    PunchAndCheck(*hero);
    // Index 1 is the last of the fixture's two punch sets. With the enemy out of reach an ordinary
    // punch would leave the counter at 0, but in test mode it still goes to 1.
    EXPECT_EQ(hero->_punchInd, 1);
    EXPECT_EQ(hero->_comboInd, 1);
}

TEST_F(Attacks, SpecialRequestsScaleTheDamageAndFlyingOnesMarkTheFighter) {
    // The flying and back requests borrow the ordinary punch sets, so that each has an attack to
    // choose.
    hero->_flyingPunchs = punches[0];
    hero->_punchBacks = punches[1];
    struct Case {
        void (game::CharacterControl::*request)();
        float factor;
        bool flying;
    };
    const Case cases[] = {{&game::CharacterControl::PowerPunchCombo, 2, false},
                          {&game::CharacterControl::FlyingPunchCombo, 1.5f, true},
                          {&game::CharacterControl::BackPunchCombo, 1, false}};
    for (const Case& c : cases) {
        FinishAttack(*hero);
        // The flag is cleared by hand because the back punch follows the flying one in the table
        // and must be seen to leave it false.
        hero->_flyingAttack = false;
        std::invoke(c.request, *hero);
        EXPECT_FLOAT_EQ(hero->_currentDamage, c.factor * hero->_punchDamage);
        EXPECT_EQ(hero->_flyingAttack, c.flying);
    }
}

TEST_F(Attacks, AScriptedComboWaitsForTheLockAndStopsWhenTheFighterIsHit) {
    hero->PunchCombo();
    ASSERT_TRUE(hero->CheckCombo("121"));
    EXPECT_FLOAT_EQ(hero->_currentDamage, (hero->_punchDamage + hero->_kickDamage) * 0.5f);
    EXPECT_FALSE(hero->CheckCombo("121")); // one at a time
    world.Step(3);
    EXPECT_NE(hero->_currentAttackObject, &comboSteps._movements[0]._attack); // still the punch
    // The punch's clip unlocks the fighter at 0.3 s; the combo's first step follows.
    for (int frame = 0; frame < 30 && hero->_attackLock; ++frame) {
        world.Step();
    }
    ASSERT_FALSE(hero->_attackLock);
    world.Step(2);
    EXPECT_EQ(hero->_currentAttackObject, &comboSteps._movements[0]._attack);
    // Hit before the next step: the combo ends there.
    heroDriver->_eskivFreq = 0;
    Strike(*hero, -1, MakeAttackO(), 1);
    ASSERT_EQ(hero->_state, AnimStates::HIT);
    world.StepSeconds(0.3f);
    EXPECT_EQ(hero->_currentAttackObject, &comboSteps._movements[0]._attack);
    EXPECT_FALSE(hero->_comboStarts);

    FinishAttack(*hero); // the hit's reaction ends as well
    for (const char* code : {"1211", "12a", "", "999"}) {
        EXPECT_FALSE(hero->CheckCombo(code)) << code;
    }
}

// A killing blow stops the scripted combo's sequence before it ends: the revived hero must still be
// able to start one.
TEST_F(Attacks, AScriptedComboCutShortByDeathLeavesTheRevivedHeroFreeToComboAgain) {
    ASSERT_TRUE(hero->CheckCombo("121"));
    world.Step(2);
    heroDriver->_eskivFreq = 0;
    Strike(*hero, -1, MakeAttackO(), hero->_maximumHealth);
    ASSERT_EQ(hero->_state, AnimStates::DEATH);
    EXPECT_FALSE(hero->_comboStarts);
    heroDriver->Reset();
    EXPECT_TRUE(hero->CheckCombo("121"));

    // Switched off mid-combo (the menu hides a hero this way), the fighter combos again once back.
    world.Step(2);
    hero->gameObject().SetActive(false);
    hero->gameObject().SetActive(true);
    hero->_state = AnimStates::IDLE;
    hero->_attackLock = false;
    EXPECT_TRUE(hero->CheckCombo("121"));
}

TEST_F(Attacks, APoweredUpFighterDealsDoubleAndTakesHalf) {
    hero->PowerUpStart();
    // This factor does not scale the damage: the punch below deals exactly 2 times its damage, not
    // 1.2 times.
    EXPECT_FLOAT_EQ(hero->_powerUpSpeedMultiplyer, 1.2f);
    PunchAndCheck(*hero);
    EXPECT_FLOAT_EQ(enemy->_maximumHealth - enemy->_currentHealth, 2 * hero->_punchDamage);

    heroDriver->_eskivFreq = 0;
    // A blow of 4 costs the powered-up hero 2.
    Strike(*hero, -1, MakeAttackO(), 4);
    EXPECT_FLOAT_EQ(hero->_maximumHealth - hero->_currentHealth, 2);

    hero->PowerUpEnd();
    EXPECT_FLOAT_EQ(hero->_powerUpSpeedMultiplyer, 1);
    EXPECT_FALSE(heroDriver->_poweredUp);
}

} // namespace
} // namespace fighter_test
