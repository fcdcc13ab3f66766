/*
 * Tests grabs from the first seizure to the release, the throw or the victim's death. A test calls
 * GrabCombo on the hero directly, as a press would, and then lets time pass so that the step
 * clip's "GrabHit" at 0.1 s and "GrabReaction" at 0.3 s do their work. Since the clips are all
 * distinct, the one found in a fighter's slot tells which step, release or KO was chosen. Tests
 * that grab more than once put the fighters' states back by hand, and also clear
 * _standingGrabCount unless the count itself is being tested.
 */
#include "fight_fixture.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

namespace fighter_test {
namespace {

using game::AnimStates;

class Grabs : public FightTest {
protected:
    // The enemy's driver knows no hero here, so it stands still between the steps but still makes its
    // struggle decisions.
    Grabs() = default;
    // Lets the grabber's step clip play past its "GrabHit" and "GrabReaction" events.
    void Step() { world.StepSeconds(0.35f); }
    // Overwrites these three fields and nothing else: the animator, a running hold and
    // _standingGrabCount stay as they are. The test of three grabs in a row depends on the count
    // surviving this.
    void Reset(game::CharacterControl& fighter) {
        fighter._state = AnimStates::IDLE;
        fighter._attackLock = false;
        fighter._iamGrabbed = false;
    }
};

// Each Step covers one step's hit and reaction, and the next press comes 0.5 s later, while the
// hold still waits for it. The second half leaves that press out.
TEST_F(Grabs, AThreeStepChainHitsThreeTimesWhenPressedInTimeAndEscapesWhenNot) {
    hero->GrabCombo(false);
    ASSERT_TRUE(hero->_grabbed);
    EXPECT_EQ(hero->_state, AnimStates::GRAB);
    EXPECT_EQ(enemy->_state, AnimStates::GRABBED);
    EXPECT_EQ(hero->_currentGrab, standingGrab);
    EXPECT_EQ(SlotClip(*hero, "Attack"), standingGrab->_grabbCombos[0].Attack);
    EXPECT_EQ(SlotClip(*enemy, "Reaction"), standingGrab->_grabbCombos[0].Reaction);
    EXPECT_EQ(SlotClip(*hero, "GrabIdle"), standingGrab->_grabbCombos[0].AttackIdle);
    // A press during a running step is ignored.
    hero->GrabCombo(false);
    EXPECT_EQ(standingGrab->_comboInd, 0);

    const float start = enemy->_currentHealth;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        Step();
        // The loss is measured from the start of the chain, so it must be one, two and then three
        // times _grabDamage: one hit for each step, none missed or doubled.
        EXPECT_NEAR(start - enemy->_currentHealth, hero->_grabDamage * static_cast<float>(step + 1), 1e-4f);
        // The third step gets no press after it, because its own reaction event ends the hold.
        if (step < 2) {
            world.StepSeconds(0.5f);
            EXPECT_TRUE(hero->_grabbed);
            hero->GrabCombo(false);
            EXPECT_EQ(SlotClip(*hero, "Attack"),
                      standingGrab->_grabbCombos[static_cast<size_t>(step + 1)].Attack);
        }
    }
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    EXPECT_TRUE(hero->_attackLock);
    EXPECT_EQ(enemy->_state, AnimStates::HIT);
    EXPECT_TRUE(heroDriver->_inactive);

    // Once more, and this time the grabber waits too long after the first hit.
    world.StepSeconds(1);
    Reset(*hero);
    Reset(*enemy);
    // With the count cleared, this grab is again the first of a row and can't run into the forced
    // struggle.
    hero->_standingGrabCount = 0;
    hero->GrabCombo(false);
    ASSERT_TRUE(hero->_grabbed);
    Step();
    // Together with Step this is 1.25 s after the grab, and the hold must still stand; 0.2 s more,
    // at 1.45 s, it must be gone.
    world.StepSeconds(0.9f);
    EXPECT_TRUE(hero->_grabbed);
    world.StepSeconds(0.2f);
    EXPECT_FALSE(hero->_grabbed);
    // The release clips come from step 1 although only step 0 was played: the index has already
    // moved on by then, without a press.
    EXPECT_EQ(SlotClip(*hero, "Attack"), standingGrab->_grabbCombos[1].AttackRelease);
    EXPECT_EQ(SlotClip(*enemy, "Reaction"), standingGrab->_grabbCombos[1].ReactionRelease);
    EXPECT_EQ(enemy->_state, AnimStates::HIT);
}

TEST_F(Grabs, TheHeldFighterIsPinnedInFrontOfTheGrabber) {
    hero->GrabCombo(false);
    ASSERT_TRUE(hero->_grabbed);
    world.Step(3);
    // The hero faces +z, so the holding distance is added to his z, and both share the same x.
    EXPECT_NEAR(enemy->transform().Position().z, hero->transform().Position().z + standingGrab->_grapPosition,
                1e-3f);
    EXPECT_NEAR(enemy->transform().Position().x, hero->transform().Position().x, 1e-3f);
}

// Grabs one and two succeed and are let go with Escape; the third must fail, and the enemy may
// answer it with a guard or with an attack. Reset leaves the count alone between the rounds, which
// is what makes the third one special.
TEST_F(Grabs, TheThirdGrabInARowAlwaysMeetsAStruggle) {
    enemyDriver->_avoidGrabFreq = -1; // the enemy never struggles by chance
    for (int grab = 1; grab <= 3; ++grab) {
        SCOPED_TRACE(grab);
        Reset(*hero);
        Reset(*enemy);
        hero->GrabCombo(false);
        if (grab < 3) {
            EXPECT_TRUE(hero->_grabbed);
            Step();
            hero->Escape();
            world.StepSeconds(0.6f);
        } else {
            EXPECT_FALSE(hero->_grabbed);
            EXPECT_TRUE(enemy->_state == AnimStates::DEFENCE || enemy->_state == AnimStates::ATTACK)
                << game::AnimStatesName(enemy->_state);
        }
    }
    // A hit taken clears the count.
    heroDriver->_inactive = false;
    Strike(*hero, -1, MakeAttackO(), 1);
    EXPECT_EQ(hero->_standingGrabCount, 0);
}

// A guard prevents the hold, yet the hero still plays the first step's clip. At 0.2 s, past
// "GrabHit", the guard is still up; by 0.3 s, the time of "GrabReaction", it is broken and the
// enemy is in HIT.
TEST_F(Grabs, ABlockedGrabPlaysTheFirstClipThenBothLetGo) {
    enemy->Defence(true);
    ASSERT_EQ(enemy->_state, AnimStates::DEFENCE);
    hero->GrabCombo(false);
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_EQ(SlotClip(*hero, "Attack"), standingGrab->_grabbCombos[0].Attack);
    world.StepSeconds(0.2f);
    EXPECT_EQ(enemy->_state, AnimStates::DEFENCE);
    world.StepSeconds(0.1f);
    EXPECT_EQ(enemy->_state, AnimStates::HIT);
    EXPECT_FALSE(AnimBool(*enemy, "Defence"));
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    EXPECT_TRUE(heroDriver->_inactive);
}

// The state is set by hand just before the grab, with no frame between, so the grab meets an
// opponent in ATTACK. It takes no hold, but the hero is still locked into the empty clip.
TEST_F(Grabs, AnOpponentAlreadyAttackingMakesTheGrabWhiff) {
    enemy->_state = AnimStates::ATTACK;
    hero->GrabCombo(false);
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_EQ(SlotClip(*hero, "Attack"), grabEmptyClip);
    EXPECT_TRUE(hero->_attackLock);
}

TEST_F(Grabs, WhoCanBeSeizedAndWhatAGrabAtNothingDoes) {
    // There are three outcomes: seized, a whiff with the empty clip, or neither, when the grab
    // leaves the empty clip out of the slot. The last three rows expect neither.
    struct Case {
        const char* name;
        float enemyHeight, enemyZ;
        AnimStates enemyState;
        bool alreadyHeld;
        bool seized, whiff;
    };
    const Case cases[] = {
        {"in front", 0, 1.1f, AnimStates::IDLE, false, true, false},
        {"on a step 0.6 higher", 0.6f, 1.1f, AnimStates::IDLE, false, false, true},
        {"nobody in reach", 0, 4, AnimStates::IDLE, false, false, true},
        {"still marked as seized", 0, 1.1f, AnimStates::IDLE, true, false, true},
        {"standing up", 0, 1.1f, AnimStates::STANDINGUP, false, false, false},
        {"knocked into the air", 0, 1.1f, AnimStates::KNOCKINGDOWN, false, false, false},
        {"dead", 0, 1.1f, AnimStates::DEATH, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(*hero);
        hero->_standingGrabCount = 0;
        // Clears what the previous case left, so an empty clip found afterwards was put there by
        // this grab.
        hero->_animator->SetOverrideClip("Attack", nullptr);
        enemy->transform().SetPosition(engine::Vec3(0, c.enemyHeight, c.enemyZ));
        // A kinematic body ignores gravity, so the enemy stays 0.6 up during the frame that
        // follows.
        enemy->_myRigidbody->SetIsKinematic(true);
        world.Step();
        // Set after the frame, so that nothing in it can change the state or the mark before the
        // grab reads them.
        enemy->_state = c.enemyState;
        enemy->_iamGrabbed = c.alreadyHeld;
        hero->GrabCombo(false);
        EXPECT_EQ(hero->_grabbed, c.seized);
        EXPECT_EQ(SlotClip(*hero, "Attack") == grabEmptyClip, c.whiff);
        if (hero->_grabbed) {
            // Lets go, so that the next case doesn't start with a hold still running.
            hero->Escape();
        }
    }
}

TEST_F(Grabs, AKOClipPlaysOnlyWhenTheHeldFighterDiesBeforeTheLastStep) {
    for (int killingStep : {1, 2}) {
        SCOPED_TRACE(killingStep);
        hero->_standingGrabCount = 0;
        hero->GrabCombo(false);
        ASSERT_TRUE(hero->_grabbed);
        // Plays the steps before the killing one and presses after each. For 2 that is steps 0 and
        // 1, so the last press starts step 2.
        for (int step = 0; step < killingStep; ++step) {
            Step();
            hero->GrabCombo(false);
        }
        enemy->_currentHealth = hero->_grabDamage; // this step's hit kills
        Step();
        EXPECT_EQ(enemy->_state, AnimStates::DEATH);
        EXPECT_FALSE(hero->_grabbed);
        EXPECT_EQ(standingGrab->_comboInd, killingStep); // the reaction event changed nothing more
        const auto& step = standingGrab->_grabbCombos[static_cast<size_t>(killingStep)];
        // The KO clip is expected for step 1 and must be absent for step 2, the last of the three.
        EXPECT_EQ(SlotClip(*hero, "Attack") == step.AttackKO, killingStep == 1);
        world->Destroy(&enemy->gameObject());
        world.StepSeconds(0.5f);
        Reset(*hero);
        enemy = AddEnemy(1.1f);
        ASSERT_NE(enemy, nullptr);
        // The new enemy's driver is switched off so that it makes no decisions of its own during
        // the next round.
        enemy->GetComponent<game::EnemyControl>()->SetEnabled(false);
        world.Step();
    }
}

// The victim's own time on the floor is set to 3 s. After a completed grab it is still down 0.85 s
// later and up by 3.15 s; after an early release it must already be getting up at 0.85 s.
TEST_F(Grabs, AGroundGrabKeepsTheVictimDownForItsOwnTimeOnlyWhenCompleted) {
    for (bool completed : {true, false}) {
        SCOPED_TRACE(completed ? "completed" : "released early");
        Reset(*hero);
        enemy->_iamGrabbed = false;
        // KNOCKDOWN is what makes the hero choose the ground grab instead of the standing one.
        enemy->_state = AnimStates::KNOCKDOWN;
        enemy->_standUpTime = 3;
        hero->_standingGrabCount = 0;
        hero->GrabCombo(false);
        ASSERT_TRUE(hero->_grabbed);
        EXPECT_EQ(hero->_currentGrab, groundGrab);
        EXPECT_TRUE(AnimBool(*enemy, "KnockingDown"));
        Step();
        if (completed) {
            hero->GrabCombo(false);
            Step();
            hero->GrabCombo(false);
            Step();
        } else {
            hero->Escape();
        }
        EXPECT_FALSE(hero->_grabbed);
        EXPECT_EQ(enemy->_state, AnimStates::KNOCKDOWN);
        world.StepSeconds(0.85f);
        EXPECT_EQ(enemy->_state == AnimStates::STANDINGUP, !completed);
        world.StepSeconds(2.3f);
        EXPECT_NE(enemy->_state, AnimStates::KNOCKDOWN) << "up again by now, early or on time";
        // Refilled so that the damage of the first round can't kill the victim in the second.
        enemy->_currentHealth = enemy->_maximumHealth;
    }
}

TEST_F(Grabs, TheHoldEndsWhenTheGrabberPunchesOrIsHit) {
    for (bool punch : {true, false}) {
        SCOPED_TRACE(punch ? "punch" : "hit");
        Reset(*hero);
        Reset(*enemy);
        hero->_standingGrabCount = 0;
        hero->GrabCombo(false);
        ASSERT_TRUE(hero->_grabbed);
        Step();
        if (punch) {
            hero->PunchCombo();
            EXPECT_EQ(hero->_state, AnimStates::ATTACK);
        } else {
            heroDriver->_inactive = false;
            Strike(*hero, -1, MakeAttackO(), 1);
            EXPECT_EQ(hero->_state, AnimStates::HIT);
        }
        // The punch or the hit changes the hero's state at once; the hold is checked after one
        // more frame, which gives it time to notice.
        world.Step();
        EXPECT_FALSE(hero->_grabbed);
        EXPECT_EQ(SlotClip(*enemy, "Reaction"), standingGrab->_grabbCombos[1].ReactionRelease);
        EXPECT_NE(enemy->_state, AnimStates::GRABBED);
        world.StepSeconds(1);
    }
}

// Once the victim is gone the hero must leave GRAB by himself. The two calls at the end check that
// events arriving without a victim do no harm.
TEST_F(Grabs, AHeldOpponentDestroyedMidGrabFreesTheGrabber) {
    hero->GrabCombo(false);
    ASSERT_TRUE(hero->_grabbed);
    world->Destroy(&enemy->gameObject());
    world.Step(2);
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_NE(hero->_state, AnimStates::GRAB);
    hero->GrabHit(); // a late event of the step clip
    hero->GrabReaction();
}

} // namespace
} // namespace fighter_test
