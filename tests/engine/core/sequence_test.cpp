/*
 * Steps a test world through time to check when coroutine sequences start, resume and stop.
 * Runner's sequences append a word to steps at the points they reach, so the list shows how far
 * each one got. The fixture gives every test a new world and Runner. Calling a sequence method
 * only creates the sequence; its body first runs when StartSequence accepts it, which the test for
 * inactive objects depends on.
 */
#include "recorder.h"
#include "support/test_world.h"

#include "engine/core/sequence.h"
#include "engine/core/time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing_support::TestWorld;

namespace {

class Runner : public engine::Behaviour {
    KA_COMPONENT(Runner)
public:
    std::vector<std::string> steps;

    engine::Sequence Scaled(float seconds) {
        steps.push_back("begin");
        co_await engine::WaitForSeconds(seconds);
        steps.push_back("end");
    }
    engine::Sequence Real(float seconds) {
        co_await engine::WaitForSecondsRealtime(seconds);
        steps.push_back("real");
    }
    engine::Sequence Frames(int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back("frame" + std::to_string(engine::Time::FrameCount()));
            co_await engine::NextFrame();
        }
    }
    engine::Sequence Child() {
        steps.push_back("child-begin");
        co_await engine::WaitForSeconds(0.1f);
        steps.push_back("child-end");
    }
    engine::Sequence Parent() {
        steps.push_back("parent-begin");
        co_await Child();
        steps.push_back("parent-end");
    }
    // The flag is held by reference across frames, so the caller's variable has to live until the
    // sequence ends or is stopped.
    engine::Sequence Until(const bool& flag) {
        co_await engine::WaitUntil{[&flag] { return flag; }};
        steps.push_back("until");
    }
};

struct SequenceTest : testing::Test {
    TestWorld t;
    Runner* r = t->CreateGameObject("r")->AddComponent<Runner>();
};

TEST_F(SequenceTest, FirstStepRunsInsideTheStartCall) {
    r->StartSequence(r->Scaled(0.5f));
    EXPECT_THAT(r->steps, ElementsAre("begin"));
    t.StepSeconds(0.45f);
    EXPECT_THAT(r->steps, ElementsAre("begin"));
    // The two steps add up to 0.55 s, past the 0.5 s wait, while the first 0.45 s fell short of
    // it.
    t.StepSeconds(0.1f);
    EXPECT_THAT(r->steps, ElementsAre("begin", "end"));
    EXPECT_EQ(t->RunningSequenceCount(), 0);
}

TEST_F(SequenceTest, ScaledWaitsStandStillAtScaleZeroWhileRealWaitsGoOn) {
    engine::Time::SetTimeScale(0);
    r->StartSequence(r->Scaled(0.2f));
    r->StartSequence(r->Real(0.2f));
    // One real second covers the 0.2 s real wait, but at scale 0 the scaled wait has used up
    // nothing and still needs its full 0.2 s afterwards.
    t.StepSeconds(1.0f);
    EXPECT_THAT(r->steps, ElementsAre("begin", "real"));
    engine::Time::SetTimeScale(1);
    t.StepSeconds(0.25f);
    EXPECT_THAT(r->steps, ElementsAre("begin", "real", "end"));
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    t.Step();
    r->StartSequence(r->Frames(3));
    // frame1 was pushed inside StartSequence, so the three steps give frame2, frame3 and the end
    // of the loop. Resuming twice in one frame would repeat a number.
    t.Step(3);
    EXPECT_THAT(r->steps, ElementsAre("frame1", "frame2", "frame3"));
}

TEST_F(SequenceTest, DeactivationStopsButDisablingDoesNot) {
    r->StartSequence(r->Scaled(0.1f));
    r->SetEnabled(false);
    t.StepSeconds(0.2f);
    EXPECT_THAT(r->steps, ElementsAre("begin", "end")) << "a disabled component's sequence goes on";
    r->steps.clear();
    r->SetEnabled(true);
    r->StartSequence(r->Scaled(0.1f));
    // Off and on again with no step between: the sequence is dropped at the moment of
    // deactivation, not merely held until the object is active again.
    r->gameObject().SetActive(false);
    r->gameObject().SetActive(true);
    t.StepSeconds(0.2f);
    EXPECT_THAT(r->steps, ElementsAre("begin")) << "deactivation stopped it for good";
    EXPECT_EQ(t->RunningSequenceCount(), 0);
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefused) {
    testing_support::LogCapture log;
    r->gameObject().SetActive(false);
    EXPECT_FALSE(r->StartSequence(r->Scaled(0.1f)));
    EXPECT_TRUE(r->steps.empty());
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(SequenceTest, ParentResumesWhenItsChildFinishes) {
    r->StartSequence(r->Parent());
    EXPECT_THAT(r->steps, ElementsAre("parent-begin", "child-begin"));
    // The child's 0.1 s wait ends within this step, and the parent goes on from its co_await.
    t.StepSeconds(0.15f);
    EXPECT_THAT(r->steps, ElementsAre("parent-begin", "child-begin", "child-end", "parent-end"));
}

TEST_F(SequenceTest, StopAllAndStopOneAndDestruction) {
    const engine::SequenceHandle a = r->StartSequence(r->Scaled(0.1f));
    r->StartSequence(r->Parent());
    r->StopSequence(a);
    t.StepSeconds(0.2f);
    EXPECT_THAT(r->steps, ElementsAre("begin", "parent-begin", "child-begin", "child-end", "parent-end"));
    r->steps.clear();
    bool flag = false;
    r->StartSequence(r->Until(flag));
    r->StopAllSequences();
    // Would let the sequence finish if it were still waiting, so the empty list shows that it was
    // stopped.
    flag = true;
    t.Step(2);
    EXPECT_TRUE(r->steps.empty());
    r->StartSequence(r->Until(flag));
    t->Destroy(&r->gameObject());
    // No step follows Destroy, so the sequence must be gone by the time that call returns. Only
    // the world is asked, since r no longer points to a live component.
    EXPECT_EQ(t->RunningSequenceCount(), 0);
}

TEST_F(SequenceTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    r->StartSequence(r->Until(flag));
    t.Step(3);
    EXPECT_TRUE(r->steps.empty());
    flag = true;
    t.Step();
    EXPECT_THAT(r->steps, ElementsAre("until"));
}

} // namespace
