/*
 * Drives the camera and screen-effect components in a small world stepped by hand, and checks
 * positions, time scale and vignette opacity at chosen moments. Fixtures wire the objects up
 * before any frame runs; each test then calls the component, steps a little short of a deadline,
 * checks, and steps past it. Expected values read straight after a call, with no step between, pin
 * down what the call does by itself. The time scale and the random generator are reached through
 * static calls rather than the world, so tests that use them set or restore them explicitly.
 */
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/effects/color_effects.h"
#include "game/level/cam_follow.h"
#include "game/level/cam_shake.h"
#include "game/level/color_effect_script.h"
#include "game/level/target_camera_platform.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::TestWorld;

class CameraTest : public testing::Test {
protected:
    // The limits bound the camera's z, the axis the hero walks along. They lie unevenly around
    // zero, so a mix-up of the two ends shows.
    CameraTest() {
        hero = world->CreateGameObject("Hero");
        rig = world->CreateGameObject("Rig");
        follow = rig->AddComponent<game::CamFollow>();
        follow->_target = hero;
        follow->_minLeft = -5;
        follow->_maxRight = 20;
    }
    TestWorld world;
    engine::GameObject* hero = nullptr;
    engine::GameObject* rig = nullptr;
    game::CamFollow* follow = nullptr;
};

TEST_F(CameraTest, TheViewStaysInsideTheLevelStartAndTheWaveEnd) {
    // However far the hero walks or jumps (even in a single frame), the camera's z never leaves the
    // allowed range; inside it the camera settles on the hero.
    const struct {
        float heroZ;
        float settledZ;
    } cases[] = {{3, 3}, {20, 20}, {21, 20}, {500, 20}, {-5, -5}, {-80, -5}};
    // The rig is not put back between cases, so each one starts where the last settled: after 500
    // the camera stands at 20 and must travel to -5 without passing it.
    for (const auto& c : cases) {
        hero->transform().SetPosition(engine::Vec3(0, 0, c.heroZ));
        for (int frame = 0; frame < 600; ++frame) {
            world.Step();
            // Checked on every frame with no tolerance, because a follow that overshoots and
            // swings back would still pass the check after the loop.
            ASSERT_LE(rig->transform().Position().z, follow->_maxRight) << c.heroZ;
            ASSERT_GE(rig->transform().Position().z, follow->_minLeft) << c.heroZ;
        }
        EXPECT_NEAR(rig->transform().Position().z, c.settledZ, 1e-3f) << c.heroZ;
    }
    // Depth and height come from the wanted distance and height; the view angle is fixed.
    EXPECT_NEAR(rig->transform().Position().x, follow->_distanceToTarget, 1e-3f);
    EXPECT_NEAR(rig->transform().Position().y, follow->_heightOffset, 1e-3f);
    // The angle may be read back as -90 or as 270. Adding 360 before the remainder maps both to
    // 270: -90 + 360 = 270, and 630 mod 360 = 270.
    EXPECT_NEAR(std::fmod(rig->transform().LocalEulerAngles().y + 360, 360.0f), 270, 1e-3f);
}

TEST_F(CameraTest, WithoutATargetNothingMoves) {
    // Cleared before the first step, so the camera has never followed anything and its position is
    // still the initial one.
    follow->_target = nullptr;
    world.Step();
    const engine::Vec3 start = rig->transform().Position();
    EXPECT_EQ(start, engine::Vec3(0, 8, 0)) << "where a new camera starts";
    follow->TemproraryEffect(1);
    follow->PowerUpEffect();
    world.Step(120);
    EXPECT_EQ(rig->transform().Position(), start);
    // A target destroyed mid-fight is the same as none.
    follow->_target = hero;
    // No step runs between setting the target and destroying it, so the camera gets no frame with
    // a live hero and `start` remains the right expectation.
    world->Destroy(hero);
    world.Step(60);
    EXPECT_EQ(rig->transform().Position(), start);
}

// The second blow comes at 0.3 s, so the checks fall at 0.75 s, past the first blow's half second
// but only 0.45 s after the second, and at 0.85 s, when the second has run out too.
TEST_F(CameraTest, BlowsHalfASecondApartAddUpToTheClampAndTheViewReturnsAfterTheLast) {
    follow->TemproraryEffect(1);
    EXPECT_FLOAT_EQ(follow->_dt, -2);
    EXPECT_FLOAT_EQ(follow->_dh, -1);
    world.StepSeconds(0.3f);
    follow->TemproraryEffect(1);
    EXPECT_FLOAT_EQ(follow->_dt, -2) << "-4 clamps to -2";
    EXPECT_FLOAT_EQ(follow->_dh, -1);
    world.StepSeconds(0.45f);
    EXPECT_FLOAT_EQ(follow->_dt, -2) << "the first blow's return was called off";
    world.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(follow->_dt, 0);
    EXPECT_FLOAT_EQ(follow->_dh, 0);
    // Pulls back (negative amounts) clamp at the other end.
    for (int i = 0; i < 5; ++i) {
        follow->TemproraryEffect(-1);
    }
    // The range is lopsided: _dt runs from -2 to 4 and _dh from -1 to 2, so a pull back can go
    // twice as far as a blow.
    EXPECT_FLOAT_EQ(follow->_dt, 4);
    EXPECT_FLOAT_EQ(follow->_dh, 2);
}

TEST_F(CameraTest, FramingsAndTheirReturnToNormal) {
    follow->_distanceToTarget = 8;
    follow->_heightOffset = 2.2f;
    follow->PowerUpEffect();
    EXPECT_EQ(follow->_distanceToTargetT, 15);
    EXPECT_EQ(follow->_heightOffsetT, 3);
    // The distance of 8 equals the normal one set above; only the height, 2 against 2.2, tells
    // this framing from a return to normal.
    follow->CloserEffect();
    EXPECT_EQ(follow->_distanceToTargetT, 8);
    EXPECT_EQ(follow->_heightOffsetT, 2);
    follow->BossEffect();
    EXPECT_EQ(follow->_distanceToTargetT, 10);
    EXPECT_EQ(follow->_heightOffsetT, 2.5f);
    follow->TemproraryEffect(1);
    // Called with a blow still in force, to show that it clears the temporary offset as well as
    // restoring the wanted framing.
    follow->Reset();
    EXPECT_EQ(follow->_distanceToTargetT, 8);
    EXPECT_EQ(follow->_heightOffsetT, 2.2f);
    EXPECT_EQ(follow->_dt, 0);
    follow->SetPosition(engine::Vec3(1, 2, 3));
    // Applied at once, without a step: the distance is added to x (1 + 8) and the height to y (2 +
    // 2.2), while z is taken as given.
    EXPECT_EQ(rig->transform().Position(), engine::Vec3(9, 4.2f, 3));
}

TEST(CamShakeTest, AShakeOfDefaultLengthLastsAQuarterSecondAndEndsAtRest) {
    TestWorld world;
    auto* shake = world->CreateGameObject("Camera")->AddComponent<game::CamShake>();
    // A flat curve gives the same offset whenever it is sampled, so the checks depend on whether
    // the shake is running and not on the exact frame.
    shake->camShakeY = engine::AnimationCurve::Constant(0, 0.5f, 1);
    shake->Shake(0.5f);
    EXPECT_FLOAT_EQ(shake->transform().LocalPosition().y, 0.5f);
    world.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(shake->transform().LocalPosition().y, 0.5f);
    world.StepSeconds(0.1f);
    EXPECT_EQ(shake->transform().LocalPosition(), engine::Vec3(0));
}

// A seed replays a shake alike on any compiler: the signs are drawn for x, then y, then z.
TEST(CamShakeTest, ARandomisedShakeDrawsItsSignsInAxisOrder) {
    TestWorld world;
    auto* shake = world->CreateGameObject("Camera")->AddComponent<game::CamShake>();
    for (engine::AnimationCurve* curve : {&shake->camShakeX, &shake->camShakeY, &shake->camShakeZ}) {
        *curve = engine::AnimationCurve::Constant(0, 1, 1);
    }
    shake->randomize = true;
    // A seed whose first and last signs differ, so that the order shows.
    engine::Vec3 expected(0);
    // Starting from zeros makes x equal z, so the loop runs at least once, and it stops at the
    // first seed that tells the two apart.
    for (uint64_t seed = 1; expected.x == expected.z; ++seed) {
        engine::Random::Global().Seed(seed);
        // The draws are made on a copy, which leaves the global generator at the start of the
        // seed's sequence for Shake to draw the same values.
        engine::Random copy = engine::Random::Global();
        // Each sign has its own statement because C++ leaves the evaluation order of function
        // arguments open; drawing inside the Vec3 call could swap the axes.
        const float x = copy.Range(0, 2) == 0 ? -1.0f : 1.0f;
        const float y = copy.Range(0, 2) == 0 ? -1.0f : 1.0f;
        const float z = copy.Range(0, 2) == 0 ? -1.0f : 1.0f;
        expected = engine::Vec3(x, y, z);
    }
    shake->Shake(1);
    EXPECT_EQ(shake->transform().LocalPosition(), expected);
}

class SlowMotionTest : public testing::Test {
protected:
    SlowMotionTest() { slow = world->CreateGameObject("Camera")->AddComponent<game::CamSlowMotionDelay>(); }
    TestWorld world;
    game::CamSlowMotionDelay* slow = nullptr;
};

// The slow motion ends on real time, however slow the game runs; a pause (or an advertisement)
// that stopped time meanwhile keeps it stopped, so the fight never runs on behind the pause screen.
TEST_F(SlowMotionTest, EndsOnRealTimeAndLeavesAPauseStanding) {
    struct Case {
        const char* name;
        bool paused;
        float after;
    };
    for (const Case c : {Case{"running", false, 1}, Case{"paused meanwhile", true, 0}}) {
        SCOPED_TRACE(c.name);
        slow->StartSlowMotionDelay(0.5f);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.2f);
        if (c.paused) {
            engine::Time::SetTimeScale(0);
        }
        // The checks at 0.4 s and 0.55 s straddle the half second in real time. Counted in game
        // time at scale 0.2, the delay would last 2.5 s and the second check would fail.
        world.StepSeconds(0.4f);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.paused ? 0 : 0.2f);
        world.StepSeconds(0.15f);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.after);
        // The paused case leaves time stopped, and the scale is global, so it is put back by hand.
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(SlowMotionTest, TheLaterRequestWins) {
    slow->StartSlowMotionDelay(0.3f);
    world.StepSeconds(0.2f);
    // A different scale for the second request shows which of the two is in force. The first would
    // end at 0.3 s, the second ends at 0.7 s; the checks fall at 0.4 s and 0.75 s.
    slow->slowMotionTimeScale = 0.1f;
    slow->StartSlowMotionDelay(0.5f);
    world.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f) << "the first one's end does not cut the second short";
    world.StepSeconds(0.35f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
}

class VignetteTest : public testing::Test {
protected:
    VignetteTest() {
        vignette = world->CreateGameObject("Vignette");
        group = vignette->AddComponent<engine::CanvasGroup>();
        auto* image = vignette->AddComponent<engine::Image>();
        cycle = vignette->AddComponent<game::ImageEffectt>();
        cycle->target = image;
        // Starts hidden, so that a test can see the effect switch it on.
        vignette->SetActive(false);
        auto* holder = world->CreateGameObject("Effects");
        // The holder stays inactive until the vignette and both gradients are assigned, so the
        // component first becomes active with its fields filled.
        holder->SetActive(false);
        effect = holder->AddComponent<game::ColorEffectScript>();
        effect->_effectVignette = vignette;
        // One colour key per gradient makes it a single colour, so evaluating it at any point
        // tells which gradient the cycle is using.
        effect->_specialBoss.SetKeys({{engine::Color{0.5f, 0, 1, 1}, 0}}, {});
        effect->_powerUp.SetKeys({{engine::Color{1, 0.8f, 0, 1}, 0}}, {});
        holder->SetActive(true);
    }
    TestWorld world;
    engine::GameObject* vignette = nullptr;
    engine::CanvasGroup* group = nullptr;
    game::ImageEffectt* cycle = nullptr;
    game::ColorEffectScript* effect = nullptr;
};

TEST_F(VignetteTest, ANormalLevelFadesThePowerUpGlowInAndOut) {
    effect->PowerUpEffect();
    EXPECT_TRUE(vignette->ActiveSelf());
    EXPECT_FLOAT_EQ(cycle->speed, 1.6f);
    world.StepSeconds(0.25f);
    // Half opacity after a quarter second means a fade of about half a second; the tolerance
    // allows for whole frames. The later waits of 0.3 s and 0.6 s therefore run past the end of
    // each fade.
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.05f);
    world.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    effect->DisableEffect();
    world.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FALSE(vignette->ActiveSelf());
}

TEST_F(VignetteTest, ASpecialBossLevelKeepsItsVignetteAfterAPowerUp) {
    effect->SpecialBossEffect();
    EXPECT_TRUE(vignette->ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    effect->PowerUpEffect();
    EXPECT_FLOAT_EQ(cycle->speed, 1.6f);
    world.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1) << "no fade-in from nothing";
    effect->DisableEffect();
    // Longer than the half-second fade, so a fade-out started by mistake would have finished and
    // hidden the vignette by now.
    world.StepSeconds(1);
    EXPECT_TRUE(vignette->ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_FLOAT_EQ(cycle->speed, 1);
    EXPECT_EQ(cycle->ColorTransition.Evaluate(0), (engine::Color{0.5f, 0, 1, 1}));
}

TEST(TargetCameraPlatform, KeepsItsStartingOffsetAlongAndAboveButItsOwnDepth) {
    TestWorld world;
    auto* target = world->CreateGameObject("Hero");
    auto* camera = world->CreateGameObject("Camera");
    camera->transform().SetPosition(engine::Vec3(1, 2, -10));
    camera->AddComponent<game::TargetCamera_Platform>()->target = target;
    // Gives the component a frame at the starting positions, where its offset from the hero is 1
    // and 2, before the hero moves.
    world.Step();
    target->transform().SetPosition(engine::Vec3(4, 1, 7));
    world.Step();
    // x is 4 + 1 and y is 1 + 2; z stays at -10 although the hero moved to 7.
    EXPECT_EQ(camera->transform().Position(), engine::Vec3(5, 3, -10));
}

} // namespace
