// What a fight does every few frames allocates nothing once it has been done the first time: switching
// a pooled effect's tree on and off (also when an OnEnable switches another tree), delayed calls and
// short sequences.
#include "engine/core/sequence.h"
#include "recorder.h"
#include "support/allocations/allocation_counter.h"

#include <gtest/gtest.h>

namespace {

using testing_support::AllocationCounter;

// Switches another tree along with its own object.
class RaisesDust : public engine::Behaviour {
    KA_COMPONENT(RaisesDust)
public:
    engine::Ref<engine::GameObject> dust;
    void OnEnable() override {
        if (engine::GameObject* d = dust.Get()) {
            d->SetActive(true);
        }
    }
    void OnDisable() override {
        if (engine::GameObject* d = dust.Get()) {
            d->SetActive(false);
        }
    }
};

TEST(SteadyAllocations, SwitchingTreesOnAndOffAllocatesNothingOnceWarm) {
    if (!AllocationCounter::Available()) {
        GTEST_SKIP() << "allocation counting is off under the sanitizers";
    }
    engine::World world;
    engine::GameObject* spark = world.CreateGameObject("Spark");
    engine::GameObject* glow = world.CreateGameObject("Glow", spark);
    world.CreateGameObject("Ember", glow)->AddComponent<Recorder>();
    engine::GameObject* dust = world.CreateGameObject("Dust");
    world.CreateGameObject("Puff", dust)->AddComponent<Recorder>();
    // The spark's glow raises the dust with it, so two subtree walks are under way at once.
    glow->AddComponent<Recorder>();
    glow->AddComponent<RaisesDust>()->dust = dust;

    for (int warm = 0; warm < 2; ++warm) { // every component started, the spare lists lent once
        spark->SetActive(false);
        spark->SetActive(true);
        world.Frame(1.0f / 60);
    }
    AllocationCounter::Start();
    for (int i = 0; i < 20; ++i) {
        spark->SetActive(i % 2 == 1);
        world.Frame(1.0f / 60);
    }
    EXPECT_EQ(AllocationCounter::Stop(), 0);
    EXPECT_TRUE(dust->ActiveSelf());
}

// Each frame: a delayed call under a name too long for a string's own room, cancelled or run, and a
// sequence that waits a frame, as an attack or a camera shake does.
class Busy : public engine::Behaviour {
    KA_COMPONENT(Busy)
public:
    int calls = 0;
    int steps = 0;
    void Update() override {
        Invoke("ShowTheHitTextAgainLater", 0.0f, [this] { ++calls; });
        Invoke("CancelledBeforeItIsEverDue", 1.0f, [this] { calls += 100; });
        CancelInvoke("CancelledBeforeItIsEverDue");
        StartSequence(Step());
    }
    engine::Sequence Step() {
        co_await engine::NextFrame{};
        ++steps;
    }
};

TEST(SteadyAllocations, DelayedCallsAndShortSequencesAllocateNothingOnceWarm) {
    if (!AllocationCounter::Available()) {
        GTEST_SKIP() << "allocation counting is off under the sanitizers";
    }
    engine::World world;
    Busy* busy = world.CreateGameObject("Busy")->AddComponent<Busy>();
    for (int warm = 0; warm < 5; ++warm) {
        world.Frame(1.0f / 60);
    }
    const int callsBefore = busy->calls;
    const int stepsBefore = busy->steps;
    AllocationCounter::Start();
    for (int i = 0; i < 30; ++i) {
        world.Frame(1.0f / 60);
    }
    EXPECT_EQ(AllocationCounter::Stop(), 0);
    EXPECT_EQ(busy->calls - callsBefore, 30); // the cancelled calls never ran
    EXPECT_EQ(busy->steps - stepsBefore, 30);
}

} // namespace
