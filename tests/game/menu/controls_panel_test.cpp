// The settings' controls panel driven as a player drives it: taps on its cells, keys pressed on a
// keyboard through the bindings, then a fight played with what was bound.
#include "menu_fixture.h"

#include "engine/platform/keyboard_input.h"
#include "game/control/input_binding_store.h"
#include "game/fighter/character_control.h"
#include "game/menu/controls_panel.h"
#include "game/menu/exit_game_scr.h"

#include <gtest/gtest.h>

namespace {

using namespace menu_testing;
using engine::InputAction;
using engine::InputDevice;
namespace Key = engine::KeyCode;

// A keyboard as the platform has one: its keys go through the player's bindings. A tap is down in
// one frame and up in the next. A controller's button is only ever pressed into a wait here.
class Keyboard : public engine::InputSource {
public:
    explicit Keyboard(engine::InputSystem& system) : _system(system) {}
    // Only queues the key. It reaches the game at the next Poll, so the world has to be stepped
    // after a tap.
    void Tap(int key) { _queued.push_back(key); }
    void PadPress(engine::PadButton button) { _button = button; }
    // Delivers one frame of input: a waiting controller button, then the releases of the last
    // frame's taps, then the new presses. A key tapped before frame 1 goes down in frame 1 and up
    // in frame 2.
    void Poll(engine::InputState& state, int frame) override {
        (void)frame;
        if (_button && _system.Bindings().Capturing()) {
            state.Capture(InputDevice::Controller, static_cast<int>(*_button));
        }
        // The button is dropped even when nothing was waiting for it, so an early press cannot end
        // a wait that starts later.
        _button.reset();
        // Releases come before presses. A key tapped in two frames running then goes up and down
        // again in the second; the other way round it would end that frame released.
        for (const int key : _releasing) {
            _keys.OnKey(key, false);
        }
        _releasing = _queued;
        for (const int key : _queued) {
            _keys.OnKey(key, true);
        }
        _queued.clear();
        // The bindings are passed in anew each frame, so a rebound key works from the next Poll
        // without a new source.
        _keys.Emit(state, _system.Bindings());
    }

private:
    // Not owned: the input system owns this source, not the other way round.
    engine::InputSystem& _system;
    engine::KeyboardInput _keys;
    std::vector<int> _queued, _releasing;
    std::optional<engine::PadButton> _button;
};

// Opens the controls panel through the real menu taps and reads it back by object paths under the
// menu's canvas. Tests change bindings with Tap, Press or PadPress, then compare three places that
// must agree: the labels on the cells, the live bindings of the input system and the saved text.
class ControlsPanelTest : public MainMenu {
protected:
    void OpenPanel() {
        Open();
        world.StepSeconds(1.5f); // the screen fades in
        auto* input = world->GetSystem<engine::InputSystem>();
        auto source = std::make_unique<Keyboard>(*input);
        // The raw pointer is taken before the source is moved away. The input system owns the
        // keyboard from then on, so the pointer is good only while the system keeps that source.
        keyboard = source.get();
        input->AddSource(std::move(source));
        Tap(Part("Settings"));
        Tap(Part("SettingsPanel/Box/Controls"));
        ASSERT_TRUE(Part("ControlsPanel")->ActiveSelf());
        ASSERT_FALSE(Part("SettingsPanel")->ActiveSelf());
        panel = world->FindObjectOfType<game::ControlsPanel>();
        ASSERT_NE(panel, nullptr);
    }
    // Gives null when nothing lies at the path. The paths repeat the names in the menu's object
    // tree, so a part renamed there has to be renamed here too.
    engine::GameObject* Part(std::string_view path) const {
        engine::Transform* found = menu->canvasMenu.Get()->transform().Find(path);
        return found != nullptr ? &found->gameObject() : nullptr;
    }
    // The row is named by the action's id and holds one child for each device, Key or Pad.
    engine::GameObject* Cell(InputAction action, InputDevice device) const {
        return Part("ControlsPanel/Box/Rows/" + std::string(engine::ActionId(action)) +
                    (device == InputDevice::Keyboard ? "/Key" : "/Pad"));
    }
    // Reads the text the player sees, not the binding behind it, so a label that was not refreshed
    // shows up as a failure.
    std::string ShownOn(InputAction action, InputDevice device) const {
        return Cell(action, device)
            ->transform()
            .Find("Label")
            ->gameObject()
            .GetComponent<engine::Text>()
            ->GetText();
    }
    std::string Message() const {
        return Part("ControlsPanel/Box/Message")->GetComponent<engine::Text>()->GetText();
    }
    bool Waiting() const { return Part("ControlsPanel/Waiting")->ActiveSelf(); }
    // Three frames cover the press and the release, with one left for the game to react.
    void Press(int key) {
        keyboard->Tap(key);
        world.Step(3);
    }
    engine::InputBindings& Bindings() { return world->GetSystem<engine::InputSystem>()->Bindings(); }

    Keyboard* keyboard = nullptr;
    game::ControlsPanel* panel = nullptr;
};

TEST_F(ControlsPanelTest, PunchReboundToJPunchesWithJInAFightAndZPunchesNoMore) {
    OpenPanel();
    EXPECT_EQ(ShownOn(InputAction::Punch, InputDevice::Keyboard), "Z");
    EXPECT_EQ(ShownOn(InputAction::Punch, InputDevice::Controller), "X");
    Tap(Cell(InputAction::Punch, InputDevice::Keyboard));
    ASSERT_TRUE(Waiting());
    EXPECT_EQ(Part("ControlsPanel/Waiting/Box/Prompt")->GetComponent<engine::Text>()->GetText(),
              "Press a key for Punch");
    Press('j');
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(ShownOn(InputAction::Punch, InputDevice::Keyboard), "J");
    EXPECT_EQ(Message(), "Punch is on J");
    // The key arrives as 'j' but is saved under its name, "J".
    EXPECT_NE(engine::PlayerPrefs::GetString(game::InputBindingKeys::Keyboard).find(R"("Punch":"J")"),
              std::string::npos);
    Tap(Part("ControlsPanel/Box/Back"));
    EXPECT_FALSE(Part("ControlsPanel")->ActiveSelf());
    EXPECT_TRUE(Part("SettingsPanel")->ActiveSelf()) << "back where the player came from";

    // A new run reads the binding from the save, and the skill yard's fight takes it: the thug in
    // front of the hero takes the punch.
    Bindings().Reset(InputDevice::Keyboard);
    // The reset above took J out of memory, so only the saved text can bring it back; without it
    // the load could do nothing and the fight would still pass.
    game::LoadInputBindings(Bindings());
    ASSERT_TRUE(engine::SceneManager::LoadScene(world.world(), "SkillYard"));
    world.StepSeconds(0.5f);
    // Adds up the health of all fighters not tagged as the player, so a hit on whichever enemy
    // stands in reach lowers the sum.
    const auto health = [&] {
        float sum = 0;
        for (const auto* fighter : world->FindObjectsOfType<game::CharacterControl>()) {
            sum += fighter->gameObject().CompareTag("Player") ? 0 : fighter->_currentHealth;
        }
        return sum;
    };
    const float before = health();
    // Z is tried first and against the same starting sum as J. The second that follows gives a
    // punch time to land before the health is read.
    Press(Key::Z);
    world.StepSeconds(1);
    EXPECT_EQ(health(), before) << "Z no longer punches";
    Press('j');
    world.StepSeconds(1);
    EXPECT_LT(health(), before) << "J lands the punch";
}

TEST_F(ControlsPanelTest, ATakenInputSwapsWithItsActionAndResetPutsEverythingBack) {
    OpenPanel();
    Tap(Cell(InputAction::Punch, InputDevice::Keyboard));
    // X is Kick's default key. Punch takes it and Kick gets Punch's old Z, so no action is left
    // without a key and no key serves two.
    Press(Key::X);
    EXPECT_EQ(ShownOn(InputAction::Punch, InputDevice::Keyboard), "X");
    EXPECT_EQ(ShownOn(InputAction::Kick, InputDevice::Keyboard), "Z");
    EXPECT_EQ(Message(), "X was the key of Kick: Kick takes Z in exchange");
    // A controller button, waited for the same way (as the pad reports it): Jump onto Kick's Y, and
    // Kick takes A.
    Tap(Cell(InputAction::Jump, InputDevice::Controller));
    ASSERT_TRUE(Waiting());
    Press('q'); // a key while a button is wanted: still waiting
    EXPECT_TRUE(Waiting());
    // Poll hands the button over in the very next frame, so a single step is enough. North is the
    // button labelled Y and saved as "y"; Jump's former A goes to Kick.
    keyboard->PadPress(engine::PadButton::North);
    world.Step();
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(ShownOn(InputAction::Jump, InputDevice::Controller), "Y");
    EXPECT_EQ(ShownOn(InputAction::Kick, InputDevice::Controller), "A");
    EXPECT_NE(engine::PlayerPrefs::GetString(game::InputBindingKeys::Controller).find(R"("Jump":"y")"),
              std::string::npos);

    Tap(Part("ControlsPanel/Box/Reset"));
    // Both devices were changed above, and one reset has to restore each action on both.
    for (const InputDevice device : {InputDevice::Keyboard, InputDevice::Controller}) {
        for (int i = 0; i < engine::InputActionCount; ++i) {
            const auto action = static_cast<InputAction>(i);
            EXPECT_EQ(Bindings().Bound(device, action), engine::InputBindings::Default(device, action));
        }
        // Comparing the stored text with a fresh Save shows that the reset was also written to the
        // prefs, not only applied in memory.
        EXPECT_EQ(engine::PlayerPrefs::GetString(game::InputBindingKeys::For(device)),
                  Bindings().Save(device));
    }
    EXPECT_EQ(ShownOn(InputAction::Punch, InputDevice::Keyboard), "Z");
    EXPECT_EQ(ShownOn(InputAction::Jump, InputDevice::Controller), "A");
}

TEST_F(ControlsPanelTest, EscapeWhileWaitingEndsTheWaitAndDoesNothingElse) {
    OpenPanel();
    const auto* exit = world->FindObjectOfType<game::ExitGameScr>();
    // Pause has Escape as its default key, so a cancelled wait must leave that binding just as it
    // was.
    Tap(Cell(InputAction::Pause, InputDevice::Keyboard));
    ASSERT_TRUE(Waiting());
    // The same key is also the panel's BACK. The wait has to use up the whole press, or the panel
    // would close in the same stroke.
    Press(Key::Escape);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(Bindings().Bound(InputDevice::Keyboard, InputAction::Pause), Key::Escape);
    EXPECT_TRUE(Part("ControlsPanel")->ActiveSelf()) << "the panel did not go back";
    EXPECT_FALSE(Shown(exit->_menu)) << "no exit popup";
    // A tap on the waiting screen ends a wait too; then Escape is the panel's BACK again.
    Tap(Cell(InputAction::Kick, InputDevice::Keyboard));
    Tap(Part("ControlsPanel/Waiting"));
    EXPECT_FALSE(Waiting());
    Press(Key::Escape);
    EXPECT_FALSE(Part("ControlsPanel")->ActiveSelf());
    EXPECT_EQ(Bindings().Bound(InputDevice::Keyboard, InputAction::Kick), Key::X);
    // A wait the scene ends with it leaves the keys to the game again.
    Tap(Part("SettingsPanel/Box/Controls"));
    Tap(Cell(InputAction::Kick, InputDevice::Keyboard));
    // The input system is asked rather than the panel, because the panel belongs to the scene that
    // is about to be replaced. A capture left running would keep the keys from the new scene.
    ASSERT_TRUE(Bindings().Capturing());
    ASSERT_TRUE(engine::SceneManager::LoadScene(world.world(), "SkillYard"));
    world.Step(2);
    EXPECT_FALSE(Bindings().Capturing());
}

TEST_F(ControlsPanelTest, ADamagedSavedBindingGoesBackToItsDefaultWithOneLogLine) {
    // The keyboard text is readable with one bad entry, so J for Punch survives and only Kick
    // falls back. The controller text cannot be read at all, so that device falls back to its
    // defaults.
    engine::PlayerPrefs::SetString(game::InputBindingKeys::Keyboard, R"({"Punch":"J","Kick":"NoSuchKey"})");
    engine::PlayerPrefs::SetString(game::InputBindingKeys::Controller, "{garbage");
    testing_support::LogCapture log;
    game::LoadInputBindings(Bindings());
    size_t lines = 0;
    for (const std::string& line : log.Lines()) {
        // Only lines with this prefix count, so other messages logged meanwhile do not disturb the
        // total of two, one for each damaged text.
        lines += line.starts_with("saved ") ? 1 : 0;
    }
    EXPECT_EQ(lines, 2u);
    EXPECT_TRUE(
        log.Contains("saved KeyBindings: Kick: \"NoSuchKey\" is no key or button here: the default X"));
    EXPECT_EQ(Bindings().Bound(InputDevice::Keyboard, InputAction::Punch), 'j');
    EXPECT_EQ(Bindings().Bound(InputDevice::Keyboard, InputAction::Kick), Key::X);
    EXPECT_EQ(Bindings().Bound(InputDevice::Controller, InputAction::Punch),
              static_cast<int>(engine::PadButton::West));
}

} // namespace
