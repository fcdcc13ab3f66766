/*
 * Checks how keys and pad buttons are assigned to game actions, by changing an InputBindings and
 * reading it back. Bind moves an input to an action and swaps with its former holder, Load
 * overlays saved text on the defaults, and Bound, KeyCodes and Save show the result. Every call
 * but KeyCodes names a device, because keyboard and controller have separate tables. The expected
 * values in the parameterized rows rest on the default inputs of Punch and Kick.
 */
#include "engine/input/input_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::InputAction;
using engine::InputBindings;
using engine::InputDevice;
using engine::PadButton;
namespace Key = engine::KeyCode;

// Bindings hold keys and buttons alike as int, so a button has to be converted before it can be
// bound or compared.
constexpr int Pad(PadButton button) {
    return static_cast<int>(button);
}

TEST(InputBindings, BindingTakenByAnotherActionSwapsAndTheFixedBackKeyGoesToNobodyElse) {
    InputBindings bindings;
    // J belongs to no action by default, so nobody is displaced and Bind returns nullopt rather
    // than the action that had to give way.
    EXPECT_EQ(bindings.Bind(InputDevice::Keyboard, InputAction::Punch, 'j'), std::nullopt);
    EXPECT_EQ(bindings.Bound(InputDevice::Keyboard, InputAction::Punch), 'j');
    // X was Kick's: Kick takes J, Punch's key until now.
    EXPECT_EQ(bindings.Bind(InputDevice::Keyboard, InputAction::Punch, Key::X), InputAction::Kick);
    EXPECT_EQ(bindings.Bound(InputDevice::Keyboard, InputAction::Kick), 'j');
    EXPECT_EQ(bindings.Bound(InputDevice::Keyboard, InputAction::Punch), Key::X);
    // Pause on C: Grab would get Escape, which only ever pauses, and goes without a key.
    EXPECT_EQ(bindings.Bind(InputDevice::Keyboard, InputAction::Pause, Key::C), InputAction::Grab);
    EXPECT_EQ(bindings.Bound(InputDevice::Keyboard, InputAction::Grab), InputBindings::None);
    // The controller's bindings are its own.
    EXPECT_EQ(bindings.Bound(InputDevice::Controller, InputAction::Punch), Pad(PadButton::West));
    // North is Kick's button by default, so Kick is reported as displaced and takes South, which
    // Jump held until now.
    EXPECT_EQ(bindings.Bind(InputDevice::Controller, InputAction::Jump, Pad(PadButton::North)),
              InputAction::Kick);
    EXPECT_EQ(bindings.Bound(InputDevice::Controller, InputAction::Kick), Pad(PadButton::South));

    // Only the keyboard is reset. Jump's move to North above is left in place so that the last
    // check can tell a reset per device from a full one.
    bindings.Reset(InputDevice::Keyboard);
    // The loop relies on the actions being numbered from 0 up to InputActionCount without gaps.
    for (int i = 0; i < engine::InputActionCount; ++i) {
        const auto action = static_cast<InputAction>(i);
        EXPECT_EQ(bindings.Bound(InputDevice::Keyboard, action),
                  InputBindings::Default(InputDevice::Keyboard, action));
    }
    EXPECT_EQ(bindings.Bound(InputDevice::Controller, InputAction::Jump), Pad(PadButton::North))
        << "reset per device";
}

TEST(InputBindings, KeysPressTheirActionsCodesAndOtherKeysMeanThemselves) {
    InputBindings bindings;
    bindings.Bind(InputDevice::Keyboard, InputAction::Punch, 'j');
    bindings.Bind(InputDevice::Keyboard, InputAction::Pause, 'k');
    bindings.Bind(InputDevice::Keyboard, InputAction::WalkLeft, Key::Return);
    // KeyCodes fills a fixed array and returns how many entries it used, so only that many are
    // copied. Comparing the zeros left behind them would make each expected list wrong.
    const auto codes = [&](int key) {
        std::array<int, InputBindings::MaxCodesPerInput> out{};
        const int count = bindings.KeyCodes(key, out);
        return std::vector<int>(out.begin(), out.begin() + count);
    };
    // The action's code comes before the key's own, and the vector comparison holds KeyCodes to
    // that order. J sends Z's code because Punch is still read under its default key, wherever the
    // player has put it.
    EXPECT_EQ(codes('j'), (std::vector<int>{Key::Z, 'j'}));
    EXPECT_EQ(codes(Key::Z), std::vector<int>{}) << "Z is the punch code: its key punches no more";
    EXPECT_EQ(codes('k'), (std::vector<int>{Key::Escape, 'k'}));
    EXPECT_EQ(codes(Key::Escape), std::vector<int>{Key::Escape}) << "Escape always goes back";
    EXPECT_EQ(codes(Key::Return), (std::vector<int>{Key::LeftArrow, Key::Return})) << "menus keep Return";
    // Like Z above: WalkLeft moved to Return, so the arrow key must fall silent or it would go on
    // walking left.
    EXPECT_EQ(codes(Key::LeftArrow), std::vector<int>{});
    // Q is neither bound nor the code of an action, so it passes through as itself.
    EXPECT_EQ(codes('q'), std::vector<int>{'q'});
}

TEST(InputBindings, SavedBindingsReadBackExactly) {
    InputBindings bindings;
    // X was Kick's, so this one call changes two entries: Punch gets X and Kick gets Z. The text
    // check at the end looks for both.
    bindings.Bind(InputDevice::Keyboard, InputAction::Punch, Key::X);
    bindings.Bind(InputDevice::Keyboard, InputAction::Skill3, Key::LeftShift);
    bindings.Bind(InputDevice::Controller, InputAction::Defence, Pad(PadButton::LeftTrigger));
    InputBindings read;
    // Load returns one line for each entry it refuses, so an empty result means that the whole
    // saved text was accepted.
    EXPECT_TRUE(read.Load(InputDevice::Keyboard, bindings.Save(InputDevice::Keyboard)).empty());
    EXPECT_TRUE(read.Load(InputDevice::Controller, bindings.Save(InputDevice::Controller)).empty());
    for (const InputDevice device : {InputDevice::Keyboard, InputDevice::Controller}) {
        for (int i = 0; i < engine::InputActionCount; ++i) {
            const auto action = static_cast<InputAction>(i);
            EXPECT_EQ(read.Bound(device, action), bindings.Bound(device, action)) << engine::ActionId(action);
        }
    }
    // Fixes the saved form itself, which a round trip alone would not: actions and keys by name,
    // Punch directly before Kick, and no spaces.
    EXPECT_NE(bindings.Save(InputDevice::Keyboard).find(R"("Punch":"X","Kick":"Z")"), std::string::npos);
}

// One saved text with the state expected after loading it. A line count of 0 marks text that must
// be accepted in full.
struct BadSaved {
    const char* name;
    InputDevice device;
    const char* text;
    // The binding of Punch (then Kick) after the load, and the lines it gave.
    int punch, kick;
    size_t lines;
};

class BadSavedBindings : public testing::TestWithParam<BadSaved> {};

TEST_P(BadSavedBindings, FallBackToTheDefaultEntryByEntryWithOneLineEach) {
    const BadSaved& c = GetParam();
    InputBindings bindings;
    // Jump is first moved off its default. If Load kept old bindings for actions the text leaves
    // out, the last check would find Grab's input here instead of Jump's own.
    bindings.Bind(c.device, InputAction::Jump, InputBindings::Default(c.device, InputAction::Grab));
    const std::vector<std::string> lines = bindings.Load(c.device, c.text);
    // The first line is printed only when there is one, since front() on an empty vector is
    // undefined.
    EXPECT_EQ(lines.size(), c.lines) << (lines.empty() ? "" : lines.front());
    EXPECT_EQ(bindings.Bound(c.device, InputAction::Punch), c.punch);
    EXPECT_EQ(bindings.Bound(c.device, InputAction::Kick), c.kick);
    EXPECT_EQ(bindings.Bound(c.device, InputAction::Jump),
              InputBindings::Default(c.device, InputAction::Jump))
        << "what the text does not name is the default";
}

// The default buttons of Punch and Kick, which the controller rows expect wherever an entry is
// refused.
constexpr int West = Pad(PadButton::West), North = Pad(PadButton::North);
// A refused entry costs only itself. In TwoOnOneKey, Punch takes J, Kick's claim on the same key
// is refused, and Kick stays on X with one line reported. Swapped gives each action the other's
// default and must not count as a clash, so it reports nothing. None is a valid value that leaves
// Punch without a key.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadSavedBindings,
    testing::Values(
        BadSaved{"NotJson", InputDevice::Keyboard, "Punch=J", Key::Z, Key::X, 1},
        BadSaved{"NotAnObject", InputDevice::Keyboard, R"(["J"])", Key::Z, Key::X, 1},
        BadSaved{"Empty", InputDevice::Keyboard, "", Key::Z, Key::X, 1},
        BadSaved{"UnknownKey", InputDevice::Keyboard, R"({"Punch":"Q9","Kick":"K"})", Key::Z, 'k', 1},
        BadSaved{"KeyCodeOutOfRange", InputDevice::Keyboard, R"({"Punch":"999"})", Key::Z, Key::X, 1},
        BadSaved{"NumberNotText", InputDevice::Keyboard, R"({"Punch":106})", Key::Z, Key::X, 1},
        BadSaved{"FullScreenKey", InputDevice::Keyboard, R"({"Punch":"F11"})", Key::Z, Key::X, 1},
        BadSaved{"BackKeyForPunch", InputDevice::Keyboard, R"({"Punch":"Escape"})", Key::Z, Key::X, 1},
        BadSaved{"UnknownAction", InputDevice::Keyboard, R"({"Jab":"J","Punch":"J"})", 'j', Key::X, 1},
        BadSaved{"TwoOnOneKey", InputDevice::Keyboard, R"({"Punch":"J","Kick":"J"})", 'j', Key::X, 1},
        BadSaved{"Swapped", InputDevice::Keyboard, R"({"Punch":"X","Kick":"Z"})", Key::X, Key::Z, 0},
        BadSaved{"Unbound", InputDevice::Keyboard, R"({"Punch":"None"})", InputBindings::None, Key::X, 0},
        BadSaved{"UnknownButton", InputDevice::Controller, R"({"Punch":"paddle1"})", West, North, 1},
        BadSaved{"BackButton", InputDevice::Controller, R"({"Kick":"back"})", West, North, 1},
        BadSaved{"KeyForAButton", InputDevice::Controller, R"({"Punch":"Z"})", West, North, 1},
        BadSaved{"ButtonSwap", InputDevice::Controller, R"({"Punch":"y","Kick":"x"})", North, West, 0}),
    [](const testing::TestParamInfo<BadSaved>& info) { return std::string(info.param.name); });

} // namespace
