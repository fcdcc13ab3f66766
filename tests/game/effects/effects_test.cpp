/*
 * Checks curves, easing functions and the visual effects that fade, blink, shine, slide or
 * recolour objects. The pure functions are called directly. The components run in a test world
 * stepped at 60 frames a second, where each test sets the fields, starts the effect and looks at
 * the object at chosen moments. Most of those moments lie just before and just after a change is
 * due, so altering a delay or duration means moving them too.
 */
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/effects/bezier_curve.h"
#include "game/effects/color_effects.h"
#include "game/effects/fade_effects.h"
#include "game/effects/flicker.h"
#include "game/effects/math_utilities.h"
#include "game/effects/scene_effects.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using game::UIFader;
using testing_support::TestWorld;

TEST(BezierCurve, SegmentsOfAStraightCurveLeaveOutTheEnd) {
    // The control points are evenly spaced on a line, so x is simply 3t. Four segments sample t at
    // 0, 0.25, 0.5 and 0.75, which gives 0, 0.75, 1.5 and 2.25.
    const game::BezierCurve curve({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    const auto segments = curve.GetSegments(4);
    ASSERT_EQ(segments.size(), 4u);
    const float expected[] = {0.0f, 0.75f, 1.5f, 2.25f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(segments[i].x, expected[i], 1e-5f);
        EXPECT_EQ(segments[i].y, 0.0f);
    }
    // A parameter outside 0 to 1 is held at the nearer end of the curve.
    EXPECT_EQ(curve.GetSegment(7.0f), curve.EndPosition());
    EXPECT_EQ(curve.GetSegment(-1.0f), curve.StartPosition());
    EXPECT_TRUE(curve.GetSegments(0).empty());
    // A curve with a single control point stays at that point.
    EXPECT_EQ(game::BezierCurve({{1, 2, 3}}).GetSegment(0.5f), engine::Vec3(1, 2, 3));
}

TEST(MathUtilities, CurvesAndClamping) {
    struct Case {
        float (*f)(float, float, float);
        float value, expected;
    };
    // Between 0 and 10, Sinerp at 0.5 gives 10 x sin 45° and Coserp 10 x (1 - cos 45°). CoSinLerp
    // follows t x t x (3 - 2t), so 0.25 gives 0.0625 x 2.5 = 0.15625. Lerp at 1.5 stops at 10 and
    // does not run on to 15.
    const Case cases[] = {{game::MathUtilities::Sinerp, 0.5f, 10 * 0.70711f},
                          {game::MathUtilities::Coserp, 0.5f, 10 * (1 - 0.70711f)},
                          {game::MathUtilities::CoSinLerp, 0.25f, 10 * 0.15625f},
                          {game::MathUtilities::Lerp, 1.5f, 10},
                          {game::MathUtilities::Coserp, 1.0f, 10},
                          {game::MathUtilities::Sinerp, 0.0f, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(c.f(0, 10, c.value), c.expected, 1e-3f) << c.value;
    }
}

class EffectsTest : public testing::Test {
protected:
    // Tweens are installed before a test adds its components, so effects that rely on them find
    // them running.
    EffectsTest() { engine::InstallTweens(world.world()); }
    TestWorld world;
};

TEST_F(EffectsTest, FlickerBlinksFasterThenHidesItsObjectAfterDelayPlusDuration) {
    engine::GameObject* fighter = world->CreateGameObject("Fighter");
    engine::GameObject* body = world->CreateGameObject("Body", fighter);
    auto* flicker = fighter->AddComponent<game::Flicker>();
    // The child blinks while the object with the component stays active; only at the end is that
    // object itself switched off.
    flicker->GFX = {body};
    world.Step();
    flicker->StartSequence(flicker->FlickerCoroutine(0.5f));

    int toggles = 0, firstHalf = 0;
    bool wasActive = body->ActiveSelf();
    // The delay takes 30 frames and the blinking 90, so the loop stops 3 frames before the fighter
    // is due to vanish at frame 120.
    for (int frame = 0; frame < 117; ++frame) { // 1.95 s
        world.Step();
        if (body->ActiveSelf() != wasActive) {
            ++toggles;
            // Half of the 90 blinking frames after the 30 of the delay: toggles before frame 75
            // belong to the first half.
            firstHalf += frame < 30 + 45 ? 1 : 0;
            wasActive = body->ActiveSelf();
        }
        if (frame < 29) {
            EXPECT_TRUE(body->ActiveSelf()) << "blinking before the delay ran out, frame " << frame;
        }
    }
    EXPECT_TRUE(fighter->ActiveSelf());
    EXPECT_GT(toggles, 10);
    // The 2 leaves room for an odd count: of 20 toggles at most 10 may fall in the first half, of
    // 21 at most 11.
    EXPECT_LT(firstHalf * 2, toggles + 2); // the second half blinks at least as often
    world.StepSeconds(0.1f);
    EXPECT_FALSE(fighter->ActiveSelf());
}

// What a fade leaves behind: FadeIn ends fully transparent with its object switched off, FadeOut
// ends opaque with its object still active.
struct FadeCase {
    UIFader::FadeDirection direction;
    float endAlpha;
    bool endActive;
};

class UIFaderEnds : public EffectsTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(UIFaderEnds, EndState) {
    engine::GameObject* fader = world->CreateGameObject("Fader");
    auto* image = fader->AddComponent<engine::Image>();
    image->SetColor({0.1f, 0.2f, 0.3f, 0.5f});
    // Disabled at first, so that the moment the fade switches it on can be seen.
    image->SetEnabled(false);
    auto* component = fader->AddComponent<UIFader>();
    component->img = image;
    world.Step();
    // A fade of 1 s after a delay of 0.3 s. The checks fall at 0.2 s (waiting), 0.4 s (started),
    // 0.8 s (half way, where both directions pass alpha 0.5) and 1.4 s (over).
    component->Fade(GetParam().direction, 1.0f, 0.3f);
    world.StepSeconds(0.2f);
    EXPECT_FALSE(image->Enabled()); // still waiting out the delay
    world.StepSeconds(0.2f);
    EXPECT_TRUE(image->Enabled());
    world.StepSeconds(0.4f);
    EXPECT_NEAR(image->GetColor().a, 0.5f, 0.05f);
    EXPECT_TRUE(fader->ActiveSelf());
    world.StepSeconds(0.6f);
    EXPECT_EQ(fader->ActiveSelf(), GetParam().endActive);
    EXPECT_EQ(image->GetColor().a, GetParam().endAlpha);
    // Only alpha is animated; the colour stays as it was set.
    EXPECT_EQ(image->GetColor().r, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Effects, UIFaderEnds,
                         testing::Values(FadeCase{UIFader::FadeIn, 0.0f, false},
                                         FadeCase{UIFader::FadeOut, 1.0f, true}));

TEST_F(EffectsTest, UIFaderWithoutImageDoesNothing) {
    engine::GameObject* fader = world->CreateGameObject("Fader");
    auto* component = fader->AddComponent<UIFader>();
    world.Step();
    component->Fade(UIFader::FadeIn, 0.1f, 0);
    world.StepSeconds(0.5f);
    // FadeIn normally ends by switching its object off, so an active object shows that the fade
    // never ran.
    EXPECT_TRUE(fader->ActiveSelf());
}

TEST_F(EffectsTest, ShiningSweepsTheMaterialThenRests) {
    engine::GameObject* button = world->CreateGameObject("Button");
    auto* image = button->AddComponent<engine::Image>();
    button->AddComponent<game::Shining>();
    world.StepSeconds(0.5f);
    const engine::Material& material = image->GetMaterial();
    EXPECT_FLOAT_EQ(material.GetFloat(game::Shining::WidthParameter), 0.2f);
    // The sweep goes from 0 to 1 in about a second; the tolerance is a little over two frames.
    EXPECT_NEAR(material.GetFloat(game::Shining::TimeParameter), 0.5f, 0.04f);
    world.StepSeconds(1.1f); // resting
    EXPECT_GE(material.GetFloat(game::Shining::TimeParameter), 0.98f);
    world.StepSeconds(0.6f); // the next sweep started over
    // At 1.6 s the sweep was still resting at its end, so at 2.2 s a new one can be at most 0.6 s
    // old.
    EXPECT_LT(material.GetFloat(game::Shining::TimeParameter), 0.6f);
}

TEST_F(EffectsTest, AnimatedPanelComesBackAfterClosing) {
    engine::GameObject* parent = world->CreateGameObject("Popup");
    engine::GameObject* panel = world->CreateGameObject("Panel", parent);
    engine::GameObject* offscreen = world->CreateGameObject("Start");
    panel->transform().SetPosition({0, 0, 0});
    offscreen->transform().SetPosition({0, -500, 0});
    // The parent is switched off before the component is added, so its fields are filled in by the
    // time it is first activated.
    parent->SetActive(false);
    auto* anim = parent->AddComponent<game::AnimationCustomObject>();
    anim->parentObject = parent;
    anim->theObject = panel;
    anim->startPosition = offscreen;
    anim->timeAnim = 0.3f;
    world->GetTime().timeScale = 0; // a pause menu: the animation runs on real time
    // The second round shows that closing leaves the panel ready to be opened again.
    for (int round = 0; round < 2; ++round) {
        parent->SetActive(true);
        // Activation moves the panel to its start position at once, before a frame has run.
        EXPECT_EQ(panel->transform().Position().y, -500.0f);
        world.StepSeconds(0.4f);
        EXPECT_EQ(panel->transform().Position().y, 0.0f) << round;
        anim->OnDiableMe();
        world.StepSeconds(0.4f);
        // The parent is switched off once the closing animation has had its 0.3 s.
        EXPECT_FALSE(parent->ActiveSelf()) << round;
    }
}

TEST_F(EffectsTest, DeactivateMeAndPingPong) {
    // The object is woken only after LifeTime is set, so the component starts with 0.5 s. The
    // checks at 0.45 s and 0.55 s lie on either side of it.
    engine::GameObject* dust = world->CreateUnderConstruction("Dust", nullptr);
    dust->AddComponent<game::DeactivateMe>()->LifeTime = 0.5f;
    world->Awaken(*dust);
    world.StepSeconds(0.45f);
    EXPECT_TRUE(dust->ActiveSelf());
    world.StepSeconds(0.1f);
    EXPECT_FALSE(dust->ActiveSelf());
    // The value rises from 0 to 1 and falls back again with a period of 2: 1.25 gives 2 - 1.25 =
    // 0.75, and 2.5 is 0.5 into the next round.
    EXPECT_FLOAT_EQ(game::PingPong01(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(game::PingPong01(1.25f), 0.75f);
    EXPECT_FLOAT_EQ(game::PingPong01(2.5f), 0.5f);
}

} // namespace

namespace {

TEST(GradientColourCycle, RunsThereAndBackAndLeavesInactiveGraphicsAlone) {
    TestWorld t;
    auto* image = t->CreateGameObject("Image")->AddComponent<engine::Image>();
    auto* effect = t->CreateGameObject("Effect")->AddComponent<game::ImageEffectt>();
    effect->target = image;
    effect->speed = 1;
    // From black to white, so the red channel equals the position on the gradient.
    effect->ColorTransition = engine::Gradient({{{0, 0, 0, 1}, 0}, {{1, 1, 1, 1}, 1}}, {{1, 0}, {1, 1}});
    // PingPong of scaled time x speed: a quarter second in is a quarter of the way, 1.5 s is half way back.
    t.StepSeconds(0.25f);
    EXPECT_NEAR(image->GetColor().r, 0.25f, 0.02f);
    t.StepSeconds(1.25f);
    EXPECT_NEAR(image->GetColor().r, 0.5f, 0.02f);
    // The image's object is switched off, not the effect's, so the effect keeps running and has to
    // skip its target.
    image->gameObject().SetActive(false);
    const float before = image->GetColor().r;
    t.StepSeconds(0.25f);
    EXPECT_EQ(image->GetColor().r, before);
}

} // namespace
