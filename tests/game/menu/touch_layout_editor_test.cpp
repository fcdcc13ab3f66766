// The settings' touch layout editor, worked as a player works it (a finger, the keys, a controller's
// buttons), and the fight that follows on the edited layout.
#include "menu_fixture.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_navigation.h"
#include "game/control/touch_layout_setup.h"
#include "game/data/touch_layout.h"
#include "game/fighter/anim_states.h"
#include "game/fighter/character_control.h"
#include "game/menu/exit_game_scr.h"
#include "game/menu/touch_layout_editor.h"

#include <gtest/gtest.h>

namespace {

using namespace menu_testing;
using engine::Vec2;

class TouchLayoutEditorTest : public MainMenu {
protected:
    // Looks from the root of the world, so paths start with a top object such as "MainMenu" or
    // "TouchControls".
    engine::GameObject* Part(std::string_view path) { return world->FindByPath(std::string(path)); }
    // Opens the editor from the settings panel with a finger.
    game::TouchLayoutEditor* OpenEditor() {
        Open();
        world.StepSeconds(1.5f);
        Tap(Part("MainMenu/Settings"));
        Tap(Part("MainMenu/SettingsPanel/Box/TouchLayout/Edit"));
        auto* editor = world->FindObjectOfType<game::TouchLayoutEditor>();
        // An ASSERT cannot stand in a function that returns a value, so the tests that go on to
        // use the editor check the pointer themselves.
        EXPECT_TRUE(editor != nullptr && editor->gameObject().ActiveInHierarchy());
        world.Step(); // its stand-ins start
        return editor;
    }
    // The editor's stand-in labelled `label`.
    engine::RectTransform* StandIn(const std::string& label) {
        for (engine::Transform* child : Part("TouchLayoutEditor/Handles")->transform().Children()) {
            const auto* text = child->gameObject().GetComponentInChildren<engine::Text>(true);
            if (text != nullptr && text->GetText() == label && child->gameObject().ActiveSelf()) {
                return child->gameObject().GetComponent<engine::RectTransform>();
            }
        }
        ADD_FAILURE() << "no stand-in " << label;
        return nullptr;
    }
    // In screen pixels, the unit pointers use. Saved offsets and sizes are in canvas units
    // instead.
    static Vec2 Centre(const engine::GameObject* object) {
        return object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    // A finger pressed at `from`, dragged in four frames to `to`, lifted.
    void Drag(Vec2 from, Vec2 to) {
        // The same pointer id runs from press to lift, which makes it one finger. Each event gets
        // its own frame, and the last of the four moves already lands on the target before the
        // finger lifts there.
        auto* ui = world->GetSystem<engine::UiSystem>();
        ui->QueuePointer({5, engine::PointerPhase::Down, from});
        world.Step();
        for (int i = 1; i <= 4; ++i) {
            ui->QueuePointer(
                {5, engine::PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / 4)});
            world.Step();
        }
        ui->QueuePointer({5, engine::PointerPhase::Up, to});
        world.Step();
    }
    // Layouts are saved by the screen's shape, and 1280x720 is 16:9. A layout that does not read
    // back without faults fails the test.
    static game::TouchLayout Saved() {
        const game::TouchLayoutRead read =
            game::ReadTouchLayout(engine::PlayerPrefs::GetString("TouchLayout_16:9"));
        EXPECT_TRUE(read.faults.empty());
        return read.layout;
    }
    // Adds the key source on first use. The input system owns it from then on, and _keys just
    // points at it. It goes in at index 0, ahead of the sources already there.
    KeyTaps& Keys() {
        if (_keys == nullptr) {
            auto source = std::make_unique<KeyTaps>();
            _keys = source.get();
            world->GetSystem<engine::InputSystem>()->InsertSource(0, std::move(source));
        }
        return *_keys;
    }
    // Two frames run after the tap, so its effect can be checked as soon as the call returns.
    void Press(int key) {
        Keys().Tap(key);
        world.Step(2);
    }

    KeyTaps* _keys = nullptr;
};

TEST_F(TouchLayoutEditorTest, AFingerMovesSizesAndFadesTheControlsAndTheFightPunchesFromTheMovedButton) {
    game::TouchLayoutEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    for (const char* label : {"JOYSTICK", "PUNCH", "KICK", "GRAB", "JUMP", "DEFEND", "POWER", "SKILL 1",
                              "SKILL 2", "SKILL 3", "SKILL 4", "PAUSE"}) {
        ASSERT_NE(StandIn(label), nullptr);
    }
    // The fight's own button, there behind the menu from the start. The same object is measured
    // again once the fight has begun.
    engine::GameObject* punchButton = Part("TouchControls/Punch Button");
    const Vec2 oldPunch = Centre(punchButton);
    EXPECT_NEAR(glm::length(Centre(&StandIn("PUNCH")->gameObject()) - oldPunch), 0, 0.5f)
        << "the stand-in shows where the fight has the button";

    // Dragged 300 pixels left and 150 up (450 and 225 canvas units at 1280x720), then its corner
    // knob 30 pixels out and up: 90 canvas units larger.
    const Vec2 moved = oldPunch + Vec2(-300, 150);
    Drag(oldPunch, moved);
    EXPECT_NEAR(glm::length(Centre(&StandIn("PUNCH")->gameObject()) - moved), 0, 0.5f);
    const engine::GameObject* knob = Part("TouchLayoutEditor/Knob");
    ASSERT_TRUE(knob->ActiveInHierarchy()) << "the chosen control shows its corner knob";
    // Pulling the corner 30 pixels outwards is 45 canvas units, and the control grows on both
    // sides of its centre, hence 90.
    Drag(Centre(knob), Centre(knob) + Vec2(30, 30));
    for (int i = 0; i < 3; ++i) {
        Tap(Part("TouchLayoutEditor/Toolbar/Opacity/Fainter"));
    }
    EXPECT_EQ(Part("TouchLayoutEditor/Toolbar/Opacity/Value")->GetComponent<engine::Text>()->GetText(),
              "70%");

    const game::TouchLayout saved = Saved();
    ASSERT_EQ(saved.controls.size(), 1u) << "only what the player changed is saved";
    const game::TouchLayoutPlacement* punch = saved.Find("Punch");
    ASSERT_NE(punch, nullptr);
    // One pixel is 1.5 canvas units here. The button's default offset is (-330, 110), so 300
    // pixels left and 150 up give (-780, 335).
    EXPECT_NEAR(punch->offset.x, -330 - 450, 0.5f);
    EXPECT_NEAR(punch->offset.y, 110 + 225, 0.5f);
    // The default size of 150 plus the 90 from the knob.
    EXPECT_NEAR(punch->size, 240, 0.5f);
    EXPECT_NEAR(saved.opacity, 0.7f, 1e-4f);

    Tap(Part("TouchLayoutEditor/Toolbar/Done"));
    EXPECT_FALSE(editor->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(Part("MainMenu/SettingsPanel")->ActiveSelf()) << "back on the settings panel";
    Tap(Part("MainMenu/SettingsPanel/Box/Back"));
    InFrame([&] { menu->PlayGame(); });
    world.StepSeconds(3);
    auto* manager = world->FindObjectOfType<game::GamePlayManager>();
    ASSERT_TRUE(manager->HeroActivated());
    EXPECT_NEAR(glm::length(Centre(punchButton) - moved), 0, 0.5f);
    // The saved 240 canvas units divided by 1.5 are 160 pixels on screen.
    EXPECT_NEAR(punchButton->GetComponent<engine::RectTransform>()->ScreenRect().width, 160, 0.5f);
    // Opacity is applied once to the group that holds the touch controls, not to the buttons one
    // by one.
    EXPECT_NEAR(Part("TouchControls")->GetComponent<engine::CanvasGroup>()->Alpha(), 0.7f, 1e-4f);

    // A finger where the button was does nothing; on the button, the hero punches.
    const auto& input = world->GetSystem<engine::InputSystem>()->State();
    const game::CharacterControl* hero = manager->_playerControl.Get()->_characterControl.Get();
    auto* ui = world->GetSystem<engine::UiSystem>();
    ui->QueuePointer({7, engine::PointerPhase::Down, oldPunch});
    world.Step();
    // The punch button reaches the fight as the Z key, so the key's state tells whether the touch
    // hit it.
    EXPECT_FALSE(input.GetKey(engine::KeyCode::Z));
    ui->QueuePointer({7, engine::PointerPhase::Up, oldPunch});
    // The hero gets 20 frames in which a punch from the old spot would have shown.
    world.Step(20);
    EXPECT_NE(hero->_state, game::AnimStates::ATTACK);
    ui->QueuePointer({7, engine::PointerPhase::Down, moved});
    world.Step();
    EXPECT_TRUE(input.GetKeyDown(engine::KeyCode::Z));
    ui->QueuePointer({7, engine::PointerPhase::Up, moved});
    // The key is seen in the frame of the touch, and the hero is given three more to enter the
    // attack.
    world.Step(3);
    EXPECT_EQ(hero->_state, game::AnimStates::ATTACK);
}

TEST_F(TouchLayoutEditorTest, KeysAndAControllerTakeMoveAndSizeAControlAndResetPutsEverythingBack) {
    game::TouchLayoutEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const Vec2 stick = StandIn("JOYSTICK")->AnchoredPosition();
    const auto* ui = world->GetSystem<engine::UiSystem>();
    Press(engine::KeyCode::RightArrow); // shows the focus: on the largest, the joystick
    ASSERT_EQ(ui->Navigation().Focused(), StandIn("JOYSTICK")->GetComponent<engine::Button>());
    Press(engine::KeyCode::Return); // takes it
    // Each arrow press moves the control by 20 canvas units, so three to the right and one up add
    // 60 and 20.
    for (int i = 0; i < 3; ++i) {
        Press(engine::KeyCode::RightArrow);
    }
    Press(engine::KeyCode::UpArrow);
    EXPECT_NEAR(StandIn("JOYSTICK")->AnchoredPosition().x, stick.x + 60, 0.01f);
    EXPECT_NEAR(StandIn("JOYSTICK")->AnchoredPosition().y, stick.y + 20, 0.01f);
    EXPECT_EQ(ui->Navigation().Focused(), StandIn("JOYSTICK")->GetComponent<engine::Button>())
        << "while taken the arrows move the control, not the focus";
    Press(engine::UiNavigation::SubmitPadKey); // a controller's A: now sizing
    // While sizing, up and right both enlarge the control. The two presses take the joystick from
    // 240 to 288, which is 240 times 1.2.
    Press(engine::KeyCode::UpArrow);
    Press(engine::KeyCode::RightArrow);
    Press(engine::UiNavigation::CancelPadKey); // B puts it down
    const auto* exit = world->FindObjectOfType<game::ExitGameScr>();
    // The cancel key can also bring up the exit popup, so the editor has to use up this press
    // itself.
    EXPECT_FALSE(Shown(exit->_menu)) << "putting a control down is not leaving the game";
    EXPECT_TRUE(editor->gameObject().ActiveInHierarchy());
    const game::TouchLayout layout = Saved();
    const game::TouchLayoutPlacement* saved = layout.Find("Joystick");
    ASSERT_NE(saved, nullptr);
    // Still 60 from the start, so the right arrow pressed while sizing did not move the joystick
    // as well.
    EXPECT_NEAR(saved->offset.x, stick.x + 60, 0.5f);
    EXPECT_NEAR(saved->size, 240 * 1.2f, 0.5f);

    Press(engine::KeyCode::RightArrow); // the arrows move the focus again
    EXPECT_NE(ui->Navigation().Focused(), StandIn("JOYSTICK")->GetComponent<engine::Button>());
    Tap(Part("TouchLayoutEditor/Toolbar/Reset"));
    // Reset removes the saved entry instead of writing the default values into it.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("TouchLayout_16:9")) << "the default layout needs no saving";
    EXPECT_NEAR(StandIn("JOYSTICK")->AnchoredPosition().x, stick.x, 0.01f);
    Press(engine::KeyCode::Escape); // Escape leaves the editor as DONE does
    EXPECT_FALSE(editor->gameObject().ActiveInHierarchy());
    // Escape closed the editor and went no further, so the exit popup stays shut.
    EXPECT_FALSE(Shown(exit->_menu));
}

TEST_F(TouchLayoutEditorTest, AControlCannotBeDraggedOutOfTheSafeArea) {
    // Leaves x from 40 to 1240 of the 1280 pixels, and the full height.
    engine::Screen::SetSafeArea(engine::Rect{40, 0, 1200, 720}); // notches left and right
    OpenEditor();
    const Vec2 from = Centre(&StandIn("KICK")->gameObject());
    // Far beyond the lower right corner, so both directions have to be held back at once: the
    // right edge stops at 1240, not 1280, and the lower edge at 0.
    Drag(from, from + Vec2(500, -500));
    const engine::Rect kick = StandIn("KICK")->ScreenRect();
    EXPECT_NEAR(kick.x + kick.width, 1240, 0.5f);
    EXPECT_NEAR(kick.y, 0, 0.5f);
    // The safe area belongs to the engine's screen and not to this scene, so it is cleared for the
    // tests that follow.
    engine::Screen::ClearSafeArea();
}

} // namespace
