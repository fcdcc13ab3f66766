/*
 * Plays input written as text and checks what the game sees on each frame. Parse turns "@frame
 * event" lines into a ScriptedInput or an error. Most playing tests move it into an InputSystem,
 * step the world and read State(), while the keyboard test calls BeginFrame and Poll itself so
 * that it can act between frames. Smaller tests cover key names and the way InputState merges
 * several writes to one axis.
 */
#include "engine/input/scripted_input.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using testing_support::TestWorld;

namespace {

TEST(ScriptedInput, ReplaysKeysTapsAndAxesByFrame) {
    // Keys may be given by name or by number: "down z" and "up 122" act on the same key. Text
    // after # is ignored, on a line of its own or behind an event.
    auto script = engine::ScriptedInput::Parse("# a walk and a jump\n"
                                               "@0 axis \"Keyboard Left-Right\" 1\n"
                                               "@2 tap Space   # jump\n"
                                               "@3 down z\n"
                                               "@5 up 122\n"
                                               "@5 axis \"Keyboard Left-Right\" 0\n");
    ASSERT_TRUE(script) << script.GetError().message;
    TestWorld t;
    auto& input = t->AddSystem<engine::InputSystem>();
    // The parsed script is moved into the system, which owns its sources, so the local result must
    // not be used after this.
    input.AddSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    struct Seen {
        bool spaceDown, spaceHeld, spaceUp, zHeld;
        float axis;
    };
    // One entry is copied out per step because the state is overwritten by the next. The first
    // step is frame 0, so an index here is the frame number in the script.
    std::vector<Seen> frames;
    for (int i = 0; i < 7; ++i) {
        t.Step();
        const auto& s = input.State();
        frames.push_back({s.GetKeyDown(engine::KeyCode::Space), s.GetKey(engine::KeyCode::Space),
                          s.GetKeyUp(engine::KeyCode::Space), s.GetKey(engine::KeyCode::Z),
                          s.GetAxis(engine::Axis::LeftRight)});
    }
    EXPECT_TRUE(frames[2].spaceDown && frames[2].spaceHeld);
    EXPECT_TRUE(frames[3].spaceUp && !frames[3].spaceHeld) << "a tap is released on the next frame";
    // The down and up edges each last one frame. Without that, a single tap would be seen as
    // several.
    EXPECT_FALSE(frames[4].spaceDown || frames[4].spaceUp);
    // Z goes down on frame 3 and up on frame 5, so it is held on 3 and 4 and already free on the
    // frame of its release.
    EXPECT_TRUE(frames[3].zHeld && frames[4].zHeld && !frames[5].zHeld);
    EXPECT_FLOAT_EQ(frames[4].axis, 1) << "an axis holds between events";
    EXPECT_FLOAT_EQ(frames[5].axis, 0);
}

// Sees the application leave and come back, as a component does.
class PauseWatch : public engine::Behaviour {
    KA_COMPONENT(PauseWatch)
public:
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    // Every call is kept, repeats included, so a notification sent twice would show up as an extra
    // entry.
    std::vector<bool> seen;
};

TEST(ScriptedInput, PointersArriveOnTheirFramesInScriptOrder) {
    auto script = engine::ScriptedInput::Parse("@1 pointer 3 down 640 360\n@1 pointer 3 move 700.5 380\n"
                                               "@2 pointer -1 up 10 20\n@3 pointer 3 cancel 0 0\n");
    ASSERT_TRUE(script) << script.GetError().message;
    TestWorld t;
    auto& input = t->AddSystem<engine::InputSystem>();
    input.AddSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    // Two steps play frames 0 and 1, which leaves the state showing frame 1 with both of its
    // events.
    t.Step(2);
    const std::vector<engine::PointerEvent>& events = input.State().PointerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].pointerId, 3);
    EXPECT_EQ(events[0].phase, engine::PointerPhase::Down);
    EXPECT_EQ(events[1].phase, engine::PointerPhase::Move);
    EXPECT_EQ(events[1].position, engine::Vec2(700.5f, 380));
    // Frame 2 has one event. A size of 1 shows that the two from frame 1 were cleared rather than
    // added to. The cancel on frame 3 is parsed but not reached.
    t.Step();
    ASSERT_EQ(input.State().PointerEvents().size(), 1u);
    EXPECT_EQ(input.State().PointerEvents()[0].pointerId, engine::MousePointerId);
    EXPECT_EQ(input.State().PointerEvents()[0].phase, engine::PointerPhase::Up);
    EXPECT_EQ(input.State().PointerEvents()[0].position, engine::Vec2(10, 20));
}

TEST(ScriptedInput, ABackgroundTripReachesTheComponentsOnItsFrames) {
    auto script = engine::ScriptedInput::Parse("@2 background\n@3 background\n@4 foreground\n");
    ASSERT_TRUE(script) << script.GetError().message;
    TestWorld t;
    t->AddSystem<engine::InputSystem>().AddSource(
        std::make_unique<engine::ScriptedInput>(std::move(*script)));
    auto* watch = t->CreateGameObject("Watch")->AddComponent<PauseWatch>();
    // Plays frames 0 to 2, so only the first background has happened. The next three steps bring
    // the repeated background on frame 3, which must stay silent, and the return on frame 4.
    t.Step(3);
    EXPECT_EQ(watch->seen, (std::vector<bool>{true}));
    t.Step(3);
    EXPECT_EQ(watch->seen, (std::vector<bool>{true, false})) << "a second background while away is no news";
}

TEST(ScriptedInput, MalformedLinesAreErrorsNamingTheLine) {
    // Each text is paired with a fragment its error must contain. Frame 2147483647 is the largest
    // int and is refused for a tap, whose release one frame later would not fit. Axis values
    // beyond 1 are errors in a script, whereas InputState::SetAxis clamps them.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"@1 down Space\nfoo", "line 2"},
        {"@x down Space", "bad frame number"},
        {"@-1 down Space", "bad frame number"},
        {"@2147483647 tap z", "bad frame number"},
        {"@99999999999 down z", "bad frame number"},
        {"@1 press Space", "unknown event"},
        {"@1 background now", "unexpected text after background"},
        {"@1 down Banana", "unknown key"},
        {"@1 axis Keyboard 1", "quoted axis name"},
        {"@1 axis \"Keyboard Left-Right\" fast", "bad axis value"},
        {"@1 down Space Space", "unexpected text"},
        {"@0 tap z\n@1 axis \"Keyboard Left-Rigth\" 1", "line 2: unknown axis \"Keyboard Left-Rigth\""},
        {"@1 axis \"\" 0", "unknown axis"},
        {"@1 axis \"Keyboard Left-Right\" 1.5", "outside -1 to 1"},
        {"@1 axis \"Keyboard Up-Down\" -1.01", "outside -1 to 1"},
        {"@1 pointer 0 press 10 10", "expected pointer <id>"},
        {"@1 pointer finger down 10 10", "expected pointer <id>"},
        {"@1 pointer 0 down 10", "expected pointer <id>"},
        {"@1 pointer 0 down 10 10 10", "expected pointer <id>"},
    };
    for (const auto& [text, fragment] : cases) {
        const auto script = engine::ScriptedInput::Parse(text);
        ASSERT_FALSE(script) << text;
        EXPECT_NE(script.GetError().message.find(fragment), std::string::npos)
            << text << " -> " << script.GetError().message;
    }
}

TEST(ScriptedInput, KeyNamesAndNumbers) {
    EXPECT_EQ(engine::ParseKey("Space"), engine::KeyCode::Space);
    EXPECT_EQ(engine::ParseKey("Z"), engine::KeyCode::Z);
    EXPECT_EQ(engine::ParseKey("left"), engine::KeyCode::LeftArrow);
    EXPECT_EQ(engine::ParseKey("276"), engine::KeyCode::LeftArrow);
    // A single digit means the key with that digit, so "7" is the character code 55, while the
    // longer "276" above is read as a key code.
    EXPECT_EQ(engine::ParseKey("7"), 55);
    EXPECT_FALSE(engine::ParseKey("99999"));
    // Every key the keyboard reports has a name that reads back, as a saved binding needs.
    for (int code = 1; code < engine::KeyCode::Mouse0; ++code) {
        // Only codes that a player can bind need a name that reads back, so the others are
        // skipped.
        if (engine::InputBindings::Bindable(engine::InputDevice::Keyboard, code)) {
            EXPECT_EQ(engine::ParseKey(engine::KeyName(code)), code) << engine::KeyName(code);
        }
    }
    EXPECT_EQ(engine::KeyName(304), "LeftShift");
    EXPECT_EQ(engine::KeyName(286), "F5");
    EXPECT_EQ(engine::KeyName(','), ",");
}

TEST(InputState, SeveralSourcesOnOneAxisTakeTheStrongerPerFrame) {
    engine::InputState s;
    // The stronger write is the one further from zero, with its sign kept: of 0, -0.7 and 0.2 the
    // result is -0.7, not the largest number.
    s.BeginFrame();
    s.SetAxis("A", 0);
    s.SetAxis("A", -0.7f);
    s.SetAxis("A", 0.2f);
    EXPECT_FLOAT_EQ(s.GetAxis("A"), -0.7f);
    s.BeginFrame();
    // 0.1 is weaker than the -0.7 still held from the last frame. If strength were compared across
    // frames, an axis could not come back towards zero.
    s.SetAxis("A", 0.1f);
    EXPECT_FLOAT_EQ(s.GetAxis("A"), 0.1f) << "a new frame's first write replaces the held value";
    s.SetAxis("A", 3);
    EXPECT_FLOAT_EQ(s.GetAxis("A"), 1) << "clamped";
}

// Keyboard events are keys of a keyboard: the bindings make codes of them, and a wait takes them.
TEST(ScriptedInput, KeyboardEventsGoThroughTheBindings) {
    // Frame 0 taps J twice, once as a key of the keyboard and once as a plain event. Only the
    // first is translated by the bindings, so the two must give different codes.
    auto script =
        engine::ScriptedInput::Parse("@0 keyboard tap J\n@0 tap J\n@2 keyboard down z\n@3 keyboard up Z\n");
    ASSERT_TRUE(script) << script.GetError().message;
    engine::InputBindings bindings;
    bindings.Bind(engine::InputDevice::Keyboard, engine::InputAction::Punch, 'j');
    // The script is given a pointer to the bindings, so they have to outlive its polling. In
    // return it sees the capture started on the same object below.
    script->UseBindings(&bindings);
    engine::InputState state;
    std::vector<std::vector<int>> downs;
    for (int frame = 0; frame < 4; ++frame) {
        if (frame == 2) {
            // The wait has to begin before this frame is polled, or the press of Z on frame 2
            // would come too early to be captured.
            bindings.BeginCapture();
        }
        // BeginFrame comes before Poll so that the edges of the last frame are gone. Otherwise J
        // would be reported as down again on frame 1.
        state.BeginFrame();
        script->Poll(state, frame);
        downs.emplace_back();
        for (const int code : {static_cast<int>('j'), engine::KeyCode::Z}) {
            if (state.GetKeyDown(code)) {
                downs.back().push_back(code);
            }
        }
        // The captured key is checked directly. With Punch on J, the Z key gives no code of its
        // own, so the empty row for frame 2 would look the same without a wait.
        if (frame == 2) {
            ASSERT_TRUE(state.Captured());
            EXPECT_EQ(state.Captured()->input, engine::KeyCode::Z);
        }
    }
    EXPECT_EQ(downs, (std::vector<std::vector<int>>{{'j', engine::KeyCode::Z}, {}, {}, {}}))
        << "J pressed the punch's code and, as a plain event, its own; the wait took Z";
    EXPECT_FALSE(engine::ScriptedInput::Parse("@0 keyboard press J\n"));
}

} // namespace
