/*
 * Checks the world's clock, its delayed calls and the random generator. Clocked counts its
 * callbacks and keeps the last delta each kind saw, and the tests reset the counters before each
 * stretch of simulated time. The delayed-call tests put their checks just before and just after a
 * due time, so rounding in the frame steps does not decide the result.
 */
#include "recorder.h"
#include "support/test_world.h"

#include "engine/core/random.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

using testing_support::TestWorld;

namespace {

// Counts calls and the time each saw.
class Clocked : public engine::Behaviour {
    KA_COMPONENT(Clocked)
public:
    int fixedSteps = 0;
    int updates = 0;
    // Starts below zero so that a delta never written cannot pass for the real 0 seen at time
    // scale 0.
    float lastDelta = -1;
    float lastFixedDelta = -1;
    void FixedUpdate() override {
        ++fixedSteps;
        // During a fixed step DeltaTime gives the fixed step's length, not the frame's, which the
        // test checks as 0.02.
        lastFixedDelta = engine::Time::DeltaTime();
    }
    void Update() override {
        ++updates;
        lastDelta = engine::Time::DeltaTime();
    }
};

TEST(Time, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    TestWorld t;
    auto* c = t->CreateGameObject("c")->AddComponent<Clocked>();
    t.Step(); // Start
    t.StepSeconds(1.0f);
    EXPECT_EQ(c->fixedSteps, 50) << "0.02 s steps over one second";
    EXPECT_FLOAT_EQ(c->lastFixedDelta, 0.02f);
    engine::Time::SetTimeScale(0.5f);
    c->fixedSteps = 0;
    t.StepSeconds(1.0f);
    // One real second at scale 0.5 is 0.5 s of scaled time, and 0.5 / 0.02 gives 25 steps.
    EXPECT_EQ(c->fixedSteps, 25);
    engine::Time::SetTimeScale(0);
    c->fixedSteps = 0;
    c->updates = 0;
    t.StepSeconds(1.0f);
    EXPECT_EQ(c->fixedSteps, 0);
    EXPECT_EQ(c->updates, 60) << "Update goes on at time scale 0";
    EXPECT_FLOAT_EQ(c->lastDelta, 0.0f);
    EXPECT_NEAR(t->GetTime().unscaledDeltaTime, 1.0f / 60, 1e-6);
}

TEST(Time, AHitchRunsAtMostAFewFixedSteps) {
    TestWorld t;
    auto* c = t->CreateGameObject("c")->AddComponent<Clocked>();
    t.Step();
    c->fixedSteps = 0;
    // Uncapped, 2 s at 0.02 s a step would owe 100 fixed steps in this one frame.
    t->Frame(2.0f); // a two-second stall
    EXPECT_LE(c->fixedSteps, t->GetTime().maxFixedStepsPerFrame);
    c->fixedSteps = 0;
    t.StepSeconds(1.0f);
    EXPECT_EQ(c->fixedSteps, 50) << "no backlog is carried after the stall";
}

class Invoker : public engine::Behaviour {
    KA_COMPONENT(Invoker)
};

TEST(Invoke, CancelByNameAndRescheduleKeepOnlyTheLatest) {
    TestWorld t;
    auto* c = t->CreateGameObject("c")->AddComponent<Invoker>();
    std::vector<std::string> calls;
    c->Invoke("StandUp", 0.5f, [&] { calls.push_back("first"); });
    c->Invoke("Other", 0.25f, [&] { calls.push_back("other"); });
    t.StepSeconds(0.3f);
    EXPECT_EQ(calls, std::vector<std::string>{"other"});
    c->CancelInvoke("StandUp");
    EXPECT_FALSE(c->IsInvoking("StandUp"));
    // Scheduled at about 0.3 s, so due at about 0.8 s: still quiet at 0.75 s and run by 0.85 s.
    // The cancelled call would have shown up at 0.5 s.
    c->Invoke("StandUp", 0.5f, [&] { calls.push_back("second"); });
    EXPECT_TRUE(c->IsInvoking("StandUp"));
    t.StepSeconds(0.45f);
    EXPECT_EQ(calls.size(), 1u) << "the cancelled call never ran and the new one is not due yet";
    t.StepSeconds(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"other", "second"}));
    EXPECT_FALSE(c->IsInvoking("StandUp"));
}

TEST(Invoke, RunsWhileInactiveStopsAtScaleZeroAndDiesWithTheComponent) {
    TestWorld t;
    auto* c = t->CreateGameObject("c")->AddComponent<Invoker>();
    int ticks = 0;
    c->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++ticks; });
    c->gameObject().SetActive(false);
    // Ticks fall due at 0.1, 0.2, 0.3, 0.4 and 0.5 s; stopping at 0.55 s keeps clear of the sixth.
    t.StepSeconds(0.55f);
    EXPECT_EQ(ticks, 5) << "deactivating the object does not stop delayed calls";
    engine::Time::SetTimeScale(0);
    t.StepSeconds(1.0f);
    EXPECT_EQ(ticks, 5) << "delayed calls run on scaled time";
    // Scaled time must run again here, or the silence after Destroy would prove nothing.
    engine::Time::SetTimeScale(1);
    t->Destroy(c);
    t.StepSeconds(1.0f);
    EXPECT_EQ(ticks, 5);
}

TEST(Random, RangesHonourTheirBoundsAndSeedsRepeat) {
    // Both generators share a seed and are drawn from in step; a draw from one without the other
    // would make the comparisons drift apart.
    engine::Random a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int n = a.Range(0, 3);
        ASSERT_EQ(n, b.Range(0, 3));
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3) << "the upper bound of an integer range is exclusive";
        sawLow |= n == 0;
        sawHigh |= n == 2;
        const float f = a.Range(1.5f, 2.5f);
        ASSERT_EQ(f, b.Range(1.5f, 2.5f));
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(7, 3), 7);
}

} // namespace
