// Destruction and reentrancy: callbacks that destroy, re-parent or start sequences while the world
// is walking its lists.
#include "recorder.h"
#include "support/test_world.h"

#include "engine/core/engine.h"
#include "engine/core/sequence.h"

#include <gtest/gtest.h>

using testing_support::TestWorld;

namespace {

// Destroys another object from its own OnDestroy, as an owner of pooled objects does.
class Owner : public engine::Behaviour {
    KA_COMPONENT(Owner)
public:
    engine::Ref<engine::GameObject> owned;
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed != nullptr) {
            ++*destroyed;
        }
        // Checked first because teardown may have removed the owned object before it reaches this
        // owner.
        if (owned) {
            GetWorld().Destroy(owned.Get());
        }
    }
};

TEST(Teardown, OnDestroyMayDestroyOtherObjectsWhileTheWorldOrASceneGoes) {
    // Declared outside the world's scope so that it can still be read after the world is gone.
    int destroyed = 0;
    {
        TestWorld t;
        // Several owners, each owning an object created after it, so teardown meets them in both orders.
        for (int i = 0; i < 4; ++i) {
            auto* owner = t->CreateGameObject("owner")->AddComponent<Owner>();
            owner->destroyed = &destroyed;
            owner->owned = t->CreateGameObject("pooled");
            owner->owned->AddComponent<Owner>()->destroyed = &destroyed;
        }
        t.Step();
        bool changed = false;
        // Requested between frames, so the change happens inside this call, and the count can be
        // checked without another step.
        t->RequestSceneChange([&](engine::World&) { changed = true; });
        EXPECT_TRUE(changed);
        // Four owners and four pooled objects, each with its own Owner component, make 8. A
        // component destroyed both by its owner and by the scene would push the count higher.
        EXPECT_EQ(destroyed, 8);
        auto* owner = t->CreateGameObject("owner")->AddComponent<Owner>();
        owner->destroyed = &destroyed;
        // This pooled object has no Owner component, so the world's teardown adds just one to the
        // 8.
        owner->owned = t->CreateGameObject("pooled");
    }
    EXPECT_EQ(destroyed, 9) << "the world's own teardown";
}

TEST(Teardown, AComponentDestroyedTwiceInAFrameGoesOnce) {
    std::vector<std::string> journal;
    TestWorld t;
    Recorder* r = AddRecorder(t.world(), "r", journal);
    Recorder* killer = AddRecorder(t.world(), "killer", journal);
    t.Step();
    killer->onUpdate = [&](Recorder&) {
        t->Destroy(r);
        t->Destroy(r);
    };
    t.Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.OnDestroy"), 1);
    // The callback still refers to r, which is gone; clearing it keeps a further frame from
    // passing a dead pointer to Destroy.
    killer->onUpdate = nullptr;
}

TEST(Teardown, AChildTakenOutOfADoomedParentInTimeSurvives) {
    std::vector<std::string> journal;
    TestWorld t;
    Recorder* parent = AddRecorder(t.world(), "enemy", journal);
    engine::GameObject* weapon = t->CreateGameObject("weapon", &parent->gameObject());
    engine::Ref<engine::GameObject> weaponRef(weapon);
    Recorder* level = AddRecorder(t.world(), "level", journal);
    t.Step();
    level->onUpdate = [&](Recorder&) {
        if (parent != nullptr) {
            t->Destroy(&parent->gameObject());
            // Destroy called during a frame leaves the tree in place for the moment, so the weapon
            // can still leave it before the parent's children go.
            weapon->transform().SetParent(nullptr); // the dying enemy drops its weapon
            parent = nullptr;
        }
    };
    t.Step();
    ASSERT_TRUE(weaponRef);
    EXPECT_EQ(t->Find("weapon"), weapon);
    // Outside a frame the object goes at once, so the reference is empty without another step.
    t->Destroy(weapon);
    EXPECT_FALSE(weaponRef) << "and it can still be destroyed later";
    level->onUpdate = nullptr;
}

class Sequencer : public engine::Behaviour {
    KA_COMPONENT(Sequencer)
public:
    int done = 0;
    engine::Sequence Instant() {
        ++done;
        co_return;
    }
    engine::Sequence SelfDestruct() {
        // Removal has to wait until this step returns, otherwise the next line would write to a
        // destroyed component.
        GetWorld().Destroy(&gameObject());
        ++done; // still running on a live component
        co_return;
    }
    engine::Sequence StartsInstantOnesWhileWaiting() {
        co_await engine::WaitUntil{[this] {
            // Each check starts another sequence while the world is going through its waiting
            // ones, so that list must cope with growing during the walk.
            StartSequence(Instant());
            return done >= 3;
        }};
    }
};

TEST(Teardown, SequencesStartedFromPredicatesOrDestroyingThemselvesAreSafe) {
    TestWorld t;
    auto* s = t->CreateGameObject("s")->AddComponent<Sequencer>();
    s->StartSequence(s->StartsInstantOnesWhileWaiting());
    for (int i = 0; i < 5; ++i) {
        // The padding component runs the sequence, but the predicate's this is s, so all six
        // waiting sequences raise the same counter.
        t->CreateGameObject("padding")->AddComponent<Sequencer>()->StartSequence(
            s->StartsInstantOnesWhileWaiting());
    }
    t.Step(4);
    EXPECT_GE(s->done, 3);
    engine::Ref<Sequencer> self(t->CreateGameObject("self")->AddComponent<Sequencer>());
    self->StartSequence(self->SelfDestruct());
    // The first step runs inside StartSequence, so the object is already gone when that call
    // returns.
    EXPECT_FALSE(self) << "destroyed once its first step returned";
}

TEST(Teardown, TheCurrentWorldIsAlwaysALiveOne) {
    auto first = std::make_unique<engine::World>();
    auto second = std::make_unique<engine::World>();
    // The second world must stay current when the older one goes, and no world is current once
    // both are gone.
    first.reset(); // destroyed out of creation order
    EXPECT_EQ(&engine::World::Current(), second.get());
    second.reset();
    EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
}

// A new engine's handle table starts again at generation 1, so its objects take the very index and
// generation of the last engine's: a handle kept across the stop must still read as empty, and an
// object of the stopped engine that goes late (its world outlived the stop) must not free a slot of
// the new engine's.
TEST(Teardown, AHandleOfAStoppedEngineReadsAsEmpty) {
    engine::Ref<engine::GameObject> kept;
    auto first = std::make_unique<engine::Engine>();
    first->Start();
    auto late = std::make_unique<engine::World>();
    late->CreateGameObject("Late");
    {
        engine::World world;
        kept = world.CreateGameObject("Kept");
    }
    EXPECT_FALSE(kept);
    first->Stop();

    engine::Engine second;
    second.Start();
    {
        engine::World world;
        engine::GameObject* taken = world.CreateGameObject("Taken");
        engine::GameObject* next = world.CreateGameObject("Next");
        ASSERT_EQ(next->HandleGeneration(), 1u) << "the slot of the kept handle, at its first generation";
        EXPECT_FALSE(kept);
        EXPECT_EQ(kept.Get(), nullptr);
        late.reset();
        EXPECT_EQ(engine::Ref<engine::GameObject>(taken).Get(), taken) << "the late object freed a live slot";
        EXPECT_EQ(engine::Ref<engine::GameObject>(next).Get(), next);
    }
    second.Stop();
}

} // namespace
