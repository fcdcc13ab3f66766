/*
 * Checks tweens by stepping a test world frame by frame and comparing values with hand-computed
 * points on the curves. A fixture installs the tween system in its world; one separate test leaves
 * it out to see the fallback. The expected numbers rest on 60 steps making one second and on a
 * linear curve where no ease is set. Besides values, the tests count completion callbacks, since a
 * tween may end by finishing, by being killed or by losing its target. The last part evaluates the
 * easing functions directly, without a world.
 */
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;
using engine::Tweens;
using engine::Vec3;
using testing_support::TestWorld;

// Stand-ins with the shapes the tween factories accept for UI images and canvas groups.
class FakeGraphic : public engine::Behaviour {
    KA_COMPONENT(FakeGraphic)
public:
    // The getter and setter pairs are what the fade, fill and colour factories work through, so
    // these names and signatures have to match what the factories call.
    engine::Color GetColor() const { return _color; }
    void SetColor(engine::Color c) { _color = c; }
    float FillAmount() const { return _fill; }
    void SetFillAmount(float f) { _fill = f; }

private:
    // Red, green and blue differ from each other, so a fade that wrote to the wrong channel or
    // replaced the whole colour could be noticed.
    engine::Color _color{1, 0.5f, 0.25f, 1};
    float _fill = 1;
};

// Offers an alpha value and no colour, so Fade has to reach it by another route than the one for
// graphics.
class FakeGroup : public engine::Behaviour {
    KA_COMPONENT(FakeGroup)
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float a) { _alpha = a; }

private:
    float _alpha = 1;
};

class TweenTest : public testing::Test {
protected:
    // The member world is fully built before the constructor body runs, so the system can be
    // installed here and is ready for each test.
    TweenTest() { engine::InstallTweens(world.world()); }
    engine::GameObject* NewObject() { return world->CreateGameObject("Thing"); }
    TestWorld world;
};

TEST_F(TweenTest, UnscaledRunsWhilePausedAndScaledStandsStill) {
    engine::GameObject* menu = NewObject();
    engine::GameObject* fighter = NewObject();
    int unscaledDone = 0, scaledDone = 0;
    // With a time scale of 0 scaled time stands still, while unscaled tweens keep advancing with
    // every step.
    world->GetTime().timeScale = 0;
    Tweens::Move(menu->transform(), Vec3(0, 6, 0), 1.0f).SetUnscaled().OnComplete([&] { ++unscaledDone; });
    Tweens::Move(fighter->transform(), Vec3(0, 6, 0), 1.0f).OnComplete([&] { ++scaledDone; });
    // Thirty steps are half of the one second duration, so the unscaled move is at 6 * 0.5 = 3.
    world.Step(30);
    EXPECT_NEAR(menu->transform().Position().y, 3.0f, 1e-3f);
    EXPECT_EQ(fighter->transform().Position().y, 0.0f);
    // This makes 70 steps, ten past the end. The position is compared exactly because a finished
    // tween lands on its end value and not merely near it.
    world.Step(40);
    EXPECT_EQ(menu->transform().Position().y, 6.0f);
    EXPECT_EQ(unscaledDone, 1);
    EXPECT_EQ(scaledDone, 0);
    world->GetTime().timeScale = 1;
    // The scaled tween made no progress during the pause, so it needs its full 60 steps from here.
    world.Step(60);
    EXPECT_EQ(fighter->transform().Position().y, 6.0f);
    EXPECT_EQ(scaledDone, 1);
}

TEST_F(TweenTest, DelayReadsTheStartValueLateAndEndsExactlyOnce) {
    engine::GameObject* coin = NewObject();
    int done = 0;
    Tweens::MoveLocal(coin->transform(), Vec3(10, 0, 0), 0.5f)
        .SetDelay(0.5f)
        .SetEase(Ease::OutBack)
        .OnComplete([&] { ++done; });
    world.Step(15);
    coin->transform().SetLocalPosition(Vec3(2, 0, 0)); // moved during the delay: the tween starts from here
    // The delay uses up 30 steps, 15 before the move and 15 after it. The other 20 are two thirds
    // of the 30-step tween, where out-back gives about 1.089, so x is about 2 + 8 * 1.089 = 10.7.
    world.Step(15 + 20);
    // Out-back overshoots its end before settling.
    EXPECT_GT(coin->transform().LocalPosition().x, 10.0f);
    world.Step(20);
    EXPECT_EQ(coin->transform().LocalPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(done, 1);
    // Ten more frames after the end would reveal a tween that stays active and calls back again.
    world.Step(10);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillStopsWithoutCallbackAndCompleteJumpsToTheEnd) {
    // The flag is passed to Kill. Without it the scale stays where it was, 1 + 2 * 0.25 = 1.5, and
    // no callback comes; with it the scale jumps to 3 and the callback runs once.
    struct Case {
        bool complete;
        float expectedScale;
        int expectedCalls;
    };
    for (const Case& c : {Case{false, 1.5f, 0}, Case{true, 3.0f, 1}}) {
        engine::GameObject* target = NewObject();
        engine::GameObject* bystander = NewObject();
        int calls = 0, bystanderCalls = 0;
        Tweens::Scale(target->transform(), Vec3(3), 1.0f).OnComplete([&] { ++calls; });
        Tweens::Scale(bystander->transform(), Vec3(3), 1.0f).OnComplete([&] { ++bystanderCalls; });
        world.Step(15); // a quarter of the way: scale 1.5
        EXPECT_TRUE(Tweens::IsTweening(target));
        // The tween is killed through the transform but queried through the object. Both lead to
        // the same tweens, and the bystander's tween is not among them.
        EXPECT_EQ(Tweens::Kill(target->transform(), c.complete), 1);
        EXPECT_FALSE(Tweens::IsTweening(target));
        // The bystander now has 75 steps behind it, more than its 60, so its callback shows that
        // killing one target left the other alone.
        world.Step(60);
        EXPECT_NEAR(target->transform().LocalScale().x, c.expectedScale, 1e-3f) << c.complete;
        EXPECT_EQ(calls, c.expectedCalls) << c.complete;
        EXPECT_EQ(bystanderCalls, 1);
    }
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    engine::GameObject* doomed = NewObject();
    int calls = 0;
    Tweens::Move(doomed->transform(), Vec3(5), 1.0f).OnComplete([&] { ++calls; });
    world.Step(5);
    world->Destroy(doomed);
    // Without the destruction the tween would have ended within these steps and called back. The
    // count below shows that it was also removed from the system, not just silenced.
    world.Step(70);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world->GetSystem<engine::TweenSystem>()->ActiveCount(), 0);
}

TEST_F(TweenTest, GraphicsGroupsFillsAndValues) {
    engine::GameObject* ui = NewObject();
    auto* image = ui->AddComponent<FakeGraphic>();
    auto* group = ui->AddComponent<FakeGroup>();
    std::vector<int> counted;
    float tinted = -1;
    Tweens::Fade(*image, 0.0f, 1.0f);
    Tweens::Fade(*group, 0.0f, 1.0f).SetEase(Ease::InCubic);
    Tweens::Fill(*image, 0.0f, 1.0f).SetEase(Ease::OutCubic);
    // The callback records a number when it changes, so the list shows the order of distinct
    // values and not one entry per frame.
    Tweens::Value(ui, 0, 3, 1.0f, [&](int v) {
        if (counted.empty() || counted.back() != v) {
            counted.push_back(v);
        }
    });
    // This tween has no owner, so killing the tweens of the ui object further down does not touch
    // it and it still reaches 20.
    Tweens::Value(nullptr, 10.0f, 20.0f, 1.0f, [&](float v) { tinted = v; });
    world.Step(30);
    EXPECT_NEAR(image->GetColor().a, 0.5f, 1e-3f);
    EXPECT_EQ(image->GetColor().r, 1.0f); // a fade keeps the colour
    // The group fades from 1 to 0, so its alpha is 1 minus the eased progress. In-cubic at 0.5 is
    // 0.125; out-cubic, used for the fill below, is 0.875.
    EXPECT_NEAR(group->Alpha(), 1.0f - 0.125f, 1e-3f);
    EXPECT_NEAR(image->FillAmount(), 1.0f - 0.875f, 1e-3f);
    EXPECT_NEAR(tinted, 15.0f, 1e-3f);
    // Killing the object's own tweens leaves those keyed to its components running.
    EXPECT_EQ(Tweens::Kill(ui), 1);
    // The fade on the same image is still running, with half a second left. Both tweens end at
    // alpha 0, so the final colour does not depend on which of them writes last.
    Tweens::ColorTo(*image, engine::Color{0, 0, 0, 0}, 0.5f);
    // Thirty steps finish the remaining half second, and one more leaves room for rounding in the
    // summed frame times.
    world.Step(31);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(image->FillAmount(), 0.0f);
    EXPECT_EQ(image->GetColor(), (engine::Color{0, 0, 0, 0}));
    EXPECT_EQ(tinted, 20.0f);
    // At half time the value was 1.5, which already counts as 2 when rounded. The kill came there,
    // so 3 is never reported.
    EXPECT_EQ(counted, (std::vector<int>{0, 1, 2}));
}

TEST_F(TweenTest, ChainedTweenStartsOnTheNextFrame) {
    engine::GameObject* coin = NewObject();
    // A duration of zero finishes on the first step, so the callback adds a new tween while the
    // system is in the middle of an update.
    Tweens::MoveLocal(coin->transform(), Vec3(1, 0, 0), 0.0f).OnComplete([&] {
        Tweens::MoveLocal(coin->transform(), Vec3(1, 6, 0), 0.1f);
    });
    world.Step();
    EXPECT_EQ(coin->transform().LocalPosition(), Vec3(1, 0, 0));
    world.Step(3);
    // The new tween lasts 0.1 seconds, or six steps, so three of them give y = 3. Had it already
    // advanced in the frame that created it, y would be 4.
    EXPECT_NEAR(coin->transform().LocalPosition().y, 3.0f, 1e-3f);
}

TEST(TweenWithoutSystem, LandsAtOnceAndCallsBack) {
    TestWorld world;
    testing_support::LogCapture capture;
    engine::GameObject* thing = world->CreateGameObject("Thing");
    int calls = 0;
    // No tween system is installed in this world. The move still reaches its end and calls back,
    // so code waiting for the callback goes on, and the error log tells of the missing system.
    Tweens::Move(thing->transform(), Vec3(4), 2.0f).OnComplete([&] { ++calls; });
    EXPECT_EQ(thing->transform().Position(), Vec3(4));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(capture.Errors().empty());
}

// One point on a curve: the input progress and the eased value expected there.
struct EaseCase {
    Ease ease;
    float at;
    float expected;
};

class Easing : public testing::TestWithParam<EaseCase> {};

TEST_P(Easing, PennerValues) {
    EXPECT_NEAR(engine::Evaluate(GetParam().ease, GetParam().at), GetParam().expected, 1e-4f);
}

// The last row goes outside the range 0 to 1: progress 2 must give the end value and -1 the start
// value. The back curves in the middle show that the output itself may leave that range, as with
// -0.087697.
INSTANTIATE_TEST_SUITE_P(
    Tween, Easing,
    testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
                    EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                    EaseCase{Ease::InOutCubic, 0.75f, 0.9375f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                    EaseCase{Ease::OutSine, 0.5f, 0.70711f}, EaseCase{Ease::InBack, 0.5f, -0.087697f},
                    EaseCase{Ease::OutBack, 0.5f, 1.087697f}, EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                    EaseCase{Ease::InExpo, 0.0f, 0.0f}, EaseCase{Ease::OutElastic, 1.0f, 1.0f},
                    EaseCase{Ease::InOutBack, 1.0f, 1.0f}, EaseCase{Ease::InCirc, 1.0f, 1.0f},
                    EaseCase{Ease::OutBack, 2.0f, 1.0f}, EaseCase{Ease::InBack, -1.0f, 0.0f}));

TEST(EasingEnds, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The loop relies on the enumerators running from 0 without gaps and on InOutBounce being the
    // last one. A curve added after it would not be covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(engine::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-4f) << e;
        EXPECT_NEAR(engine::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-4f) << e;
    }
}

} // namespace
