/*
 * Checks how a fighter is moved, turned and held inside the stage, by putting it in a known pose
 * and comparing its transform afterwards. Two tests let the world run its own frames and so cover
 * the per-frame update, while the other three call Movement, LookatDirection or AnimatorMovement
 * directly to isolate one step. Fields such as _state and _direction are written straight in, so
 * each test must set up what its call depends on. In all of them x is the depth axis and z runs
 * along the level.
 */
#include "fighter_fixture.h"

#include "game/level/level_design_script.h"

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "game/control/player_control.h"
#include "game/level/game_play_manager.h"

#include <cmath>

namespace fighter_test {
namespace {

using game::AnimStates;
using game::CharacterControl;

class Movement : public FighterTest {
protected:
    // A null fighter is handed back as it is, so the caller's ASSERT_NE reports the failed spawn
    // before anything dereferences it.
    CharacterControl* SpawnActive(const std::string& path, const engine::Vec3& at, bool stayInStage) {
        CharacterControl* fighter = Spawn(path, at);
        if (fighter != nullptr) {
            Activate(*fighter, stayInStage);
        }
        return fighter;
    }
    // The depth limits go into both the manager and the level design with the same values, so the
    // two cannot disagree. The level limits along z are set on the manager alone.
    void SetLimits() {
        manager->_up = -2;
        manager->_down = 2;
        design->_up = -2;
        design->_down = 2;
        manager->_left = -10;
        manager->_right = 10;
        manager->_clampCharacterPositions = true;
    }
};

TEST_F(Movement, PlayerReachesTheLimitsExactlyAndAnEnemyStaysOneInside) {
    SetLimits();
    struct Case {
        const char* templatePath;
        bool stayInStage;
        engine::Vec3 start;
        engine::Vec3 expected; // x and z after one frame
    };
    // With limits of 2 in depth and 10 along the level, Strand at (5, 14) ends at (2, 10), while
    // ThugBruiser at z 14 ends at 10 - 1 = 9. The negative starts mirror this at the opposite
    // limits.
    const Case cases[] = {
        {"Fighters/Strand", true, {5, 0, 14}, {2, 0, 10}},
        {"Fighters/Strand", true, {-5, 0, -14}, {-2, 0, -10}},
        {"Fighters/ThugBruiser", true, {0, 0, 14}, {0, 0, 9}},
        {"Fighters/ThugBruiser", true, {0, 0, -14}, {0, 0, -9}},
        // Without _stayInStage only the depth limits hold.
        {"Fighters/ThugBruiser", false, {-6, 0, 14}, {-2, 0, 14}},
        {"Fighters/Strand", false, {6, 0, -14}, {2, 0, -14}},
    };
    for (const Case& c : cases) {
        CharacterControl* fighter = SpawnActive(c.templatePath, engine::Vec3(0, 0, 0), c.stayInStage);
        ASSERT_NE(fighter, nullptr);
        // The fighter is put outside only after activation, and one frame follows, so the clamp
        // has to bring it back at once; a gradual return would fail.
        fighter->transform().SetPosition(c.start);
        world.Step();
        const engine::Vec3 p = fighter->transform().Position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.templatePath << " from z " << c.start.z;
        EXPECT_FLOAT_EQ(p.z, c.expected.z) << c.templatePath << " from z " << c.start.z;
        world->Destroy(&fighter->gameObject());
        world.Step();
    }
}

TEST_F(Movement, DepthInputIsMirroredAndLevelInputIsNot) {
    CharacterControl* fighter = SpawnActive("Fighters/Strand", engine::Vec3(0), false);
    ASSERT_NE(fighter, nullptr);
    world.Step(3);
    // Distance covered by one Movement call. No frame runs between the calls below, so the same
    // delta time holds for both.
    const float step = fighter->_speed * engine::Time::DeltaTime();
    const engine::Vec3 before = fighter->transform().Position();
    fighter->Movement(engine::Vec3(1, 0, 0));
    EXPECT_NEAR(fighter->transform().Position().x, before.x - step, 1e-5f);
    fighter->Movement(engine::Vec3(0, 0, 1));
    // The start position still serves for z, because the first call moved the fighter along x
    // only.
    EXPECT_NEAR(fighter->transform().Position().z, before.z + step, 1e-5f);
    EXPECT_NEAR(fighter->transform().Position().y, before.y, 1e-5f);

    // A fighter that may not move stays put.
    fighter->_state = AnimStates::HIT;
    const engine::Vec3 held = fighter->transform().Position();
    // Input on both axes at once, so a leak on either one breaks the exact comparison.
    fighter->Movement(engine::Vec3(1, 0, 1));
    EXPECT_EQ(fighter->transform().Position(), held);
}

TEST_F(Movement, TurningIsBlockedInDefenceAndLiftButNotInAttack) {
    CharacterControl* fighter = SpawnActive("Fighters/Strand", engine::Vec3(0), false);
    ASSERT_NE(fighter, nullptr);
    world.Step(3);
    ASSERT_TRUE(fighter->_animatorTransform);
    struct Case {
        AnimStates state;
        bool turns;
    };
    for (const Case& c : {Case{AnimStates::DEFENCE, false}, Case{AnimStates::LIFT, false},
                          Case{AnimStates::ATTACK, true}, Case{AnimStates::IDLE, true}}) {
        // Every case starts from the same pose, facing +z with no turn done; otherwise a fighter
        // turned by an earlier case would already satisfy the next one.
        fighter->_direction = 1;
        fighter->_rot = 0;
        fighter->_animatorTransform->transform().SetRotation(engine::QuatIdentity);
        fighter->_state = c.state;
        fighter->_direction = -1;
        // The turn is spread over calls, and six must complete it: _rot reaches 180 and forward.z
        // goes from 1 to -1. Calling it directly also keeps the state under test from being
        // changed by a frame.
        for (int frame = 0; frame < 6; ++frame) {
            fighter->LookatDirection();
        }
        const engine::Vec3 forward = fighter->_animatorTransform->transform().Forward();
        if (c.turns) {
            EXPECT_NEAR(fighter->_rot, 180, 0.1f) << static_cast<int>(c.state);
            EXPECT_NEAR(forward.z, -1.0f, 1e-3f) << static_cast<int>(c.state);
        } else {
            EXPECT_EQ(fighter->_rot, 0) << static_cast<int>(c.state);
            EXPECT_NEAR(forward.z, 1.0f, 1e-4f) << static_cast<int>(c.state);
        }
    }
}

TEST_F(Movement, ADontRunFighterDoesNothingAtAll) {
    SetLimits();
    CharacterControl* fighter = Spawn("Fighters/Strand", engine::Vec3(0, 0.5f, 20));
    ASSERT_NE(fighter, nullptr);
    Activate(*fighter, true);
    // Each value set from here on is one that a running fighter would change: z 20 lies beyond the
    // limit of 10, and the local offset, lock, jump state and ground values would be consumed or
    // overwritten. Finding them intact after 60 frames shows that the update was skipped.
    fighter->_dontRun = true;
    fighter->_state = AnimStates::JUMP;
    fighter->_attackLock = true;
    fighter->SetAnimBool("Col2Ground", false);
    fighter->SetAnimFloat("GroundDist", 7);
    fighter->_animatorTransform->transform().SetLocalPosition(engine::Vec3(0, 0, 0.5f));
    world.Step(60);
    // Not clamped, no root motion taken, no landing, no per-frame step.
    EXPECT_FLOAT_EQ(fighter->transform().Position().z, 20);
    EXPECT_FLOAT_EQ(fighter->_animatorTransform->transform().LocalPosition().z, 0.5f);
    EXPECT_LT(fighter->transform().Position().y, 0.05f); // it fell onto the floor all the same
    EXPECT_FALSE(AnimBool(*fighter, "Col2Ground"));
    EXPECT_FLOAT_EQ(fighter->_animator->GetFloat("GroundDist"), 7);
    EXPECT_TRUE(fighter->_attackLock);
    EXPECT_EQ(fighter->_state, AnimStates::JUMP);
}

TEST_F(Movement, RootMotionMovesTheRootAndDropsTheDepthDrift) {
    CharacterControl* fighter = SpawnActive("Fighters/Strand", engine::Vec3(0), false);
    ASSERT_NE(fighter, nullptr);
    world.Step(3);
    const engine::Vec3 before = fighter->transform().Position();
    // The offset of 0.3 in x and 0.4 in z stands for what a clip moved the animated child. The
    // root must gain the 0.4, the 0.3 is discarded, and the child returns to zero so that the same
    // offset is not added again on the next call.
    fighter->_animatorTransform->transform().SetLocalPosition(engine::Vec3(0.3f, 0, 0.4f));
    fighter->AnimatorMovement();
    EXPECT_EQ(fighter->_animatorTransform->transform().LocalPosition(), engine::Vec3(0));
    EXPECT_NEAR(fighter->transform().Position().z, before.z + 0.4f, 1e-5f);
    EXPECT_NEAR(fighter->transform().Position().x, before.x, 1e-5f);
}

} // namespace
} // namespace fighter_test
