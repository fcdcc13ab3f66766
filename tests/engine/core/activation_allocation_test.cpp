// Switching a pooled effect's tree on and off, as hit sparks are every few frames, allocates nothing
// once the first switch has been made; an OnEnable that switches another tree does not either.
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

TEST(ActivationAllocations, SwitchingTreesOnAndOffAllocatesNothingOnceWarm) {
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

} // namespace
