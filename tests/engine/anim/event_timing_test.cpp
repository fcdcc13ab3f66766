/*
 * Plays clips with timed events and checks the exact frame on which each event reaches its
 * listener. The parameterised test builds a clip and a one-state controller from a table row,
 * steps the clock and compares the recorded frames. The tests after it cover what a row cannot
 * express: which side of a blend fires, clips swapped in at run time, and events without a
 * listener. Resources have to be written before the figure is made, and listeners registered
 * before the clock is stepped.
 */
#include "anim_fixture.h"
#include "support/case_names.h"

#include <sstream>

namespace anim_test {
namespace {

// One clip played by one state whose speed multiplier and mirror are parameters.
struct TimingCase {
    const char* name;
    float length;
    bool loop;
    // Pairs of clip time in seconds and function name, with time measured in the clip and not
    // scaled by speed.
    std::vector<std::pair<float, std::string>> events;
    float speed;
    bool mirror;
    int frames;
    // The full list of frames for each event, so an extra firing fails as well as a missing one.
    // An empty list means the event must not fire.
    std::vector<std::pair<std::string, std::vector<int>>> expected;
};

class EventTiming : public AnimFixture, public testing::WithParamInterface<TimingCase> {};

// After frame n the clip has advanced n/60 s times the speed, and an event fires on the first
// frame that reaches its time. An event at 0.255 lies between frame 15 (0.25) and frame 16
// (0.267), so it fires on 16. At speed 2 an event at 0.505 is also reached on 16. At speed -1 the
// 0.99 s loop runs back from its end, reaching 0.5 after 0.49 s on frame 30, and again 0.99 s
// later on frame 89.
TEST_P(EventTiming, FiresAtTheDocumentedFrames) {
    const TimingCase& c = GetParam();
    std::ostringstream events;
    events << R"("events": [)";
    std::vector<std::string> names;
    for (size_t i = 0; i < c.events.size(); ++i) {
        events << (i ? ", " : "") << R"({"time": )" << c.events[i].first << R"(, "function": ")"
               << c.events[i].second << R"("})";
        names.push_back(c.events[i].second);
    }
    events << "]";
    // The last argument is spliced into the clip's JSON as an extra member, which is why the text
    // built above has a key but no enclosing braces.
    WriteClip("Anim/Timed", c.length, c.loop, events.str());
    WriteController("Anim/Timing", R"({"kind": "AnimatorController",
      "parameters": [{"name": "Speed", "type": "float", "default": 1}, {"name": "Mirror", "type": "bool"}],
      "slots": [{"name": "Play", "clip": "Anim/Timed"}],
      "layers": [{"name": "Base", "states": [{"name": "Play", "slot": "Play", "speedParameter": "Speed",
                                               "mirrorParameter": "Mirror"}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Timing");
    // Listening has to start before the first step, because events at time 0 fire on frame 0.
    recorder->Listen(names);
    // The parameters are set before the first step so that the state is entered with them. Set
    // later, the first frames would run at the default speed of 1.
    animator->SetFloat("Speed", c.speed);
    animator->SetBool("Mirror", c.mirror);
    t.Step(c.frames);
    for (const auto& [event, frames] : c.expected) {
        EXPECT_EQ(FramesOf(event), frames) << c.name << ": " << event;
    }
}

// Frames are 1/60 s; frame 0 enters the state. Times sit between frame boundaries so that the
// expected frame is exact.
INSTANTIATE_TEST_SUITE_P(
    Rules, EventTiming,
    testing::Values(
        TimingCase{"an event at time 0 fires on entry",
                   1,
                   false,
                   {{0, "A"}, {0.255f, "B"}},
                   1,
                   false,
                   30,
                   {{"A", {0}}, {"B", {16}}}},
        TimingCase{"a looping clip fires each event once per loop",
                   0.99f,
                   true,
                   {{0, "Start"}, {0.99f, "End"}},
                   1,
                   false,
                   125,
                   {{"Start", {0, 60, 119}}, {"End", {60, 119}}}},
        TimingCase{"a speed multiplier moves events in real time",
                   1,
                   false,
                   {{0.505f, "M"}},
                   2,
                   false,
                   60,
                   {{"M", {16}}}},
        TimingCase{"a zero speed fires only the entry point",
                   1,
                   true,
                   {{0, "A"}, {0.1f, "B"}},
                   0,
                   false,
                   60,
                   {{"A", {0}}, {"B", {}}}},
        TimingCase{"mirroring does not move events", 1, false, {{0.255f, "B"}}, 1, true, 30, {{"B", {16}}}},
        TimingCase{"a negative speed plays backwards through the loop",
                   0.99f,
                   true,
                   {{0.5f, "H"}},
                   -1,
                   false,
                   100,
                   {{"H", {30, 89}}}},
        TimingCase{"a non-looping clip fires its end once",
                   0.49f,
                   false,
                   {{0.49f, "End"}},
                   1,
                   false,
                   90,
                   {{"End", {30}}}}),
    testing_support::NameOfCase());

class BlendEvents : public AnimFixture {};

// Both tick clips are 0.1 s loops, so the playing state fires about every six frames, and silence
// over 20 frames cannot be a matter of timing. Attack has a slot without a clip, which the test
// fills at run time.
TEST_F(BlendEvents, OnlyTheDestinationFiresDuringABlendAndOverridesReachTheNextEntry) {
    WriteClip("Anim/TickA", 0.1f, true, R"("events": [{"time": 0.05, "function": "TickA"}])");
    WriteClip("Anim/TickB", 0.1f, true, R"("events": [{"time": 0.05, "function": "TickB"}])");
    WriteClip("Anim/Punch", 1, false, R"("events": [{"time": 0, "function": "Punch", "string": "left"}])");
    WriteController("Anim/Blend", R"({"kind": "AnimatorController",
      "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Attack", "type": "trigger"}],
      "slots": [{"name": "A", "clip": "Anim/TickA"}, {"name": "B", "clip": "Anim/TickB"}, {"name": "Attack"}],
      "layers": [{"name": "Base", "states": [
         {"name": "A", "slot": "A", "transitions": [{"to": "B", "duration": 0.5, "conditions": [{"parameter": "Go"}]}]},
         {"name": "B", "slot": "B"}, {"name": "Attack", "slot": "Attack"}],
       "anyState": [{"to": "Attack", "conditions": [{"parameter": "Attack"}]}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Blend");
    recorder->Listen({"TickA", "TickB"});
    std::vector<std::string> punches;
    recorder->RegisterAnimationEventString("Punch",
                                           [&](const std::string& side) { punches.push_back(side); });
    t.Step(20);
    // Without at least one earlier tick, the loop over TickA's frames below would pass without
    // checking anything.
    ASSERT_FALSE(FramesOf("TickA").empty());
    animator->SetTrigger("Go");
    const int blendStart = Frame();
    t.Step(20);
    // The blend lasts 0.5 s, or 30 frames, so 20 frames in it is still running and both states
    // contribute to the pose.
    EXPECT_TRUE(animator->IsInTransition());
    for (int frame : FramesOf("TickA")) {
        EXPECT_LE(frame, blendStart) << "the state being left is silent";
    }
    // The incoming state fires while the blend is still under way, not just after it ends.
    EXPECT_FALSE(FramesOf("TickB").empty());

    auto* punch = engine::Resources::Load<engine::AnimationClip>("Anim/Punch");
    // The override is in place before the trigger, since the test is about the next entry into the
    // state that uses the slot.
    ASSERT_TRUE(animator->SetOverrideClip("Attack", punch));
    // More than the 0.5 s of the blend, so Attack is entered from a settled B.
    t.StepSeconds(0.6f);
    animator->SetTrigger("Attack");
    t.Step();
    EXPECT_EQ(punches, std::vector<std::string>{"left"}) << "the override's event at 0 fires on entry";
}

TEST_F(BlendEvents, AnEventNobodyOffersIsReportedOnce) {
    WriteClip("Anim/Talk", 0.1f, true, R"("events": [{"time": 0.05, "function": "Nobody"}])");
    WriteController("Anim/TalkController",
                    R"({"kind": "AnimatorController", "slots": [{"name": "A", "clip": "Anim/Talk"}],
      "layers": [{"name": "Base", "states": [{"name": "A", "slot": "A"}]}]})");
    MakeFigure("Anim/TalkController");
    // Capture begins before the first step, so the first report of the missing listener is
    // included.
    testing_support::LogCapture log;
    t.Step(30);
    // 30 frames take the 0.1 s loop past its event five times, at 0.05, 0.15, 0.25, 0.35 and 0.45
    // s, yet one line is expected.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Nobody"), std::string::npos);
}

} // namespace
} // namespace anim_test
