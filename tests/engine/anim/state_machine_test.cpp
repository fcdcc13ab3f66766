/*
 * Drives an Animator through controllers written as inline JSON and checks, frame by frame, when
 * its states change. The tests follow one path: write a controller, make a figure that uses it,
 * set parameters, step the world, then read back the state, the normalized time, the triggers or
 * the journal. Transitions react to a parameter in the step after it is set, so the expected frame
 * numbers depend on the exact order of sets and steps. The controllers share the clips that SetUp
 * writes, whose lengths decide when exit times are reached.
 */
#include "anim_fixture.h"

namespace anim_test {
namespace {

class StateMachine : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        // None of these lengths is a whole number of frames: at 60 frames a second 0.49 s is 29.4
        // frames and 0.99 s is 59.4. A clip's end therefore falls between two frames, where float
        // rounding cannot move it from one frame to the next.
        WriteClip("Anim/Idle", 0.99f, true);
        WriteClip("Anim/Short", 0.49f, false);
        WriteClip("Anim/Loop", 0.99f, true);
    }
};

// Idle leaves only when both of its conditions hold, while Attack leaves by exit time alone and
// tests no parameter.
const char* const TriggerController = R"({"kind": "AnimatorController",
  "parameters": [{"name": "Attack", "type": "trigger"}, {"name": "CanAttack", "type": "bool", "default": true}],
  "slots": [{"name": "Idle", "clip": "Anim/Idle"}, {"name": "Attack", "clip": "Anim/Short"}],
  "layers": [{"name": "Base", "states": [
     {"name": "Idle", "slot": "Idle", "transitions": [{"to": "Attack", "duration": 0.09,
        "conditions": [{"parameter": "Attack", "mode": "if"}, {"parameter": "CanAttack", "mode": "if"}]}]},
     {"name": "Attack", "slot": "Attack", "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.09}]}]}]})";

TEST_F(StateMachine, TriggerStaysSetUntilATransitionConsumesIt) {
    WriteController("Anim/Trigger", TriggerController);
    engine::Animator* animator = MakeFigure("Anim/Trigger");
    // CanAttack defaults to true, so it has to be cleared before the trigger is set, or the first
    // step would start the attack.
    animator->SetBool("CanAttack", false);
    t.Step(2);
    animator->SetTrigger("Attack");
    t.Step(10); // the transition waits for its other condition; the trigger waits with it
    EXPECT_TRUE(animator->IsInState(0, "Idle"));
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));

    animator->SetBool("CanAttack", true);
    t.Step();
    EXPECT_TRUE(animator->IsInState(0, "Attack"));
    EXPECT_FALSE(animator->IsTriggerSet("Attack")) << "the transition consumes the trigger";

    // Set during the blend into Attack: nothing tests it from Attack, so it waits for Idle and fires there.
    animator->SetTrigger("Attack");
    t.Step(3);
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));
    // Attack has run about 4 of its 29.4 frames and 36 more follow. It ends after some 26 of them,
    // Idle fires the waiting trigger, and the second Attack is still far from its own end when the
    // state is checked.
    t.StepSeconds(0.6f); // Attack ends (exit time), blends back to Idle, which consumes the trigger at once
    EXPECT_TRUE(animator->IsInState(0, "Attack"));
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));

    animator->ResetTrigger("Attack");
    animator->SetTrigger("Attack");
    animator->ResetTrigger("Attack");
    t.StepSeconds(1.2f);
    EXPECT_TRUE(animator->IsInState(0, "Idle")) << "a reset trigger fires nothing";
}

TEST_F(StateMachine, ExitTimeOnAClipWaitsForItsEndAndOnALoopForTheLoopPoint) {
    WriteController("Anim/Exit", R"({"kind": "AnimatorController",
      "parameters": [{"name": "Done", "type": "bool"}],
      "slots": [{"name": "Short", "clip": "Anim/Short"}, {"name": "Loop", "clip": "Anim/Loop"}],
      "layers": [{"name": "Base", "states": [
         {"name": "Once", "slot": "Short", "transitions": [{"to": "Looping", "exitTime": 1}]},
         {"name": "Looping", "slot": "Loop", "transitions": [{"to": "End", "exitTime": 0.5,
            "conditions": [{"parameter": "Done", "mode": "if"}]}]},
         {"name": "End", "slot": "Short"}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Exit");
    int left = -1;
    // The negative value doubles as "not seen yet" and ends the loop once it is replaced. The
    // limit of 40 frames turns a transition that never fires into a failed comparison instead of a
    // hang.
    for (int frame = 0; frame < 40 && left < 0; ++frame) {
        t.Step();
        if (animator->IsInState(0, "Looping")) {
            left = Frame() - 1;
        }
    }
    // 0.49 s at 1/60 s a frame: normalized time passes 1 in frame 30.
    EXPECT_EQ(left, 30);

    // Done is set at 0.7 of the first loop: the 0.5 point of this loop has passed, so it waits a loop.
    const int entered = left;
    while (animator->NormalizedTime() < 0.7) {
        t.Step();
    }
    // This is about frame 42 of the loop (0.7 * 59.4 = 41.6). If the exit point were compared with
    // the total time played, 0.5 would already count as reached and the state would change in the
    // next frame instead of in frame 90.
    animator->SetBool("Done", true);
    int ended = -1;
    for (int frame = 0; frame < 120 && ended < 0; ++frame) {
        t.Step();
        if (animator->IsInState(0, "End")) {
            ended = Frame() - 1;
        }
    }
    // Normalized 1.5 of a 0.99 s loop is 89.1 frames after entry.
    EXPECT_EQ(ended - entered, 90);
}

TEST_F(StateMachine, AnyStateTransitionsLeaveEveryStateAndMayRestartTheirOwn) {
    WriteController("Anim/Any", R"({"kind": "AnimatorController",
      "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Hit", "type": "trigger"},
                     {"name": "Die", "type": "trigger"}],
      "slots": [{"name": "Idle", "clip": "Anim/Idle"}, {"name": "Loop", "clip": "Anim/Loop"}],
      "layers": [{"name": "Base", "states": [
         {"name": "Idle", "slot": "Idle", "transitions": [{"to": "Walk",
            "conditions": [{"parameter": "Walk", "mode": "if"}]}]},
         {"name": "Walk", "slot": "Loop"}, {"name": "React", "slot": "Loop"}, {"name": "Dead", "slot": "Loop"}],
       "anyState": [{"to": "Dead", "conditions": [{"parameter": "Die", "mode": "if"}], "canTransitionToSelf": false},
                    {"to": "React", "conditions": [{"parameter": "Hit", "mode": "if"}]}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Any");
    t.Step(3);
    animator->SetTrigger("Hit");
    t.Step();
    EXPECT_TRUE(animator->IsInState(0, "React")) << "from Idle";

    t.Step(20);
    // React has no canTransitionToSelf key, and this part relies on the default allowing it. After
    // 20 frames the time is about 20 / 59.4 = 0.34, and a restart drops it back to near zero.
    const double before = animator->NormalizedTime();
    animator->SetTrigger("Hit");
    t.Step();
    EXPECT_LT(animator->NormalizedTime(), before) << "React re-entered itself";

    animator->SetTrigger("Die");
    t.Step(20);
    // Dead was entered in the first of the 20 frames, so one step from here its time is about
    // 0.34. A restart would bring it near zero, well below the 0.3 checked.
    animator->SetTrigger("Die");
    t.Step();
    EXPECT_TRUE(animator->IsInState(0, "Dead"));
    EXPECT_GT(animator->NormalizedTime(), 0.3) << "Dead may not restart itself";
    EXPECT_TRUE(animator->IsTriggerSet("Die")) << "a transition that did not start consumed nothing";
}

TEST_F(StateMachine, BehavioursEnterTheDestinationBeforeLeavingTheSource) {
    WriteController("Anim/Order", R"({"kind": "AnimatorController",
      "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Next", "type": "trigger"}],
      "slots": [{"name": "Loop", "clip": "Anim/Loop"}],
      "layers": [{"name": "Base", "states": [
         {"name": "A", "slot": "Loop", "behaviours": [{"type": "TestLog", "fields": {"_label": "A"}}],
          "transitions": [{"to": "B", "duration": 0.09, "conditions": [{"parameter": "Go"}]}]},
         {"name": "B", "slot": "Loop", "behaviours": [{"type": "TestLog", "fields": {"_label": "B"}}],
          "transitions": [{"to": "C", "conditions": [{"parameter": "Next"}]}]},
         {"name": "C", "slot": "Loop", "behaviours": [{"type": "TestLog", "fields": {"_label": "C"}}]}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Order");
    // Frames count from 0: these five are 0 to 4, so Go is first seen in frame 5. The ten after it
    // are 5 to 14, which puts Next in frame 15.
    t.Step(5);
    animator->SetTrigger("Go");
    t.Step(10);
    animator->SetTrigger("Next");
    // The change happens in the first of these two frames. The second is there to show an exit
    // logged late, which would carry 16 instead of 15.
    t.Step(2);
    // A blend of 0.09 s started in frame 5 ends in the sixth frame after it; the instant one in one frame.
    const std::vector<Note> expected = {
        {"enter:A", 0}, {"enter:B", 5}, {"exit:A", 11}, {"enter:C", 15}, {"exit:B", 15}};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(StateMachine, DampedFloatApproachesWithoutOvershootAndPlainSetJumps) {
    WriteController("Anim/Damp", R"({"kind": "AnimatorController",
      "parameters": [{"name": "Speed", "type": "float"}],
      "slots": [{"name": "Loop", "clip": "Anim/Loop"}],
      "layers": [{"name": "Base", "states": [{"name": "A", "slot": "Loop"}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Damp");
    const float dt = testing_support::TestWorld::FrameDelta;
    std::vector<float> values;
    // The world is not stepped here: the value moves only by the dt handed to each call. One dt is
    // a sixth of the 0.1 s damping time, so the first call may cover only a small part of the way.
    // Entry 29 is the 30th call, 0.5 s or five damping times in.
    for (int frame = 0; frame < 60; ++frame) {
        animator->SetFloat("Speed", 1.0f, 0.1f, dt);
        values.push_back(animator->GetFloat("Speed"));
    }
    EXPECT_LT(values.front(), 0.2f) << "damping must not jump to the target";
    for (size_t i = 1; i < values.size(); ++i) {
        EXPECT_GE(values[i], values[i - 1]);
        EXPECT_LE(values[i], 1.0f);
    }
    EXPECT_GT(values[29], 0.95f) << "settles in a few damping times";
    animator->SetFloat("Speed", -2.0f);
    EXPECT_EQ(animator->GetFloat("Speed"), -2.0f);
    // A zero damping time is a plain set.
    animator->SetFloat("Speed", 3.0f, 0.0f, dt);
    EXPECT_EQ(animator->GetFloat("Speed"), 3.0f);
}

TEST_F(StateMachine, UnknownOrMistypedParametersAreReportedOnceAndIgnored) {
    WriteController("Anim/Trigger", TriggerController);
    engine::Animator* animator = MakeFigure("Anim/Trigger");
    // The capture starts after the figure is made, so only what the calls below log is counted.
    // Two errors are expected from three calls: one for Nope, whose second use stays quiet, and
    // one for Attack, which exists but is no float.
    testing_support::LogCapture log;
    animator->SetFloat("Nope", 1);
    animator->SetFloat("Nope", 2);
    animator->SetFloat("Attack", 1);
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));
    // The override is tried after the errors are counted, so anything it logs does not change that
    // number.
    EXPECT_FALSE(animator->SetOverrideClip("NoSuchSlot", nullptr));
}

} // namespace
} // namespace anim_test
