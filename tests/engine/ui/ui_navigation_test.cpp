// Keyboard and controller navigation of the UI: the arrows move a visible focus between the buttons
// within reach, Enter or the controller's A presses it, Escape or B presses the screen's cancel button.
#include "engine/input/key_codes.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_navigation.h"
#include "support/key_taps.h"
#include "ui_fixture.h"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine;

using testing_support::KeyTaps;

class UiNavigationTest : public ui_testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto keys = std::make_unique<KeyTaps>();
        _keys = keys.get();
        _world->GetSystem<InputSystem>()->AddSource(std::move(keys));
        // Difficulty arrows on a row, a big Play below, Back at the bottom left:
        //   [Prev]      [Next]
        //   [      Play      ]
        //   [Back]
        AddButton("Prev", Vec2(-200, 150), Vec2(120, 90));
        AddButton("Next", Vec2(200, 150), Vec2(120, 90));
        AddButton("Play", Vec2(0, 0), Vec2(500, 160));
        AddButton("Back", Vec2(-400, -250), Vec2(160, 90))->SetCancel(true);
        _world.Step();
    }
    Button* AddButton(const std::string& name, Vec2 position, Vec2 size) {
        GameObject* object = Element(CanvasObject(), name, Vec2(0.5f, 0.5f), position, size);
        auto* button = object->AddComponent<Button>();
        button->AddClickHandler([this, name] { ++_clicks[name]; });
        _buttons[name] = button;
        return button;
    }
    void Press(int key) {
        _keys->Tap(key);
        _world.Step(2);
    }
    std::string Focused() const {
        for (const auto& [name, button] : _buttons) {
            if (button->Focused()) {
                return name;
            }
        }
        return "";
    }

    KeyTaps* _keys = nullptr;
    std::map<std::string, Button*> _buttons;
    std::map<std::string, int> _clicks;
};

TEST_F(UiNavigationTest, ArrowsMoveTheFocusAndEnterPressesIt) {
    EXPECT_EQ(Focused(), "") << "no focus until a key is used";
    // The first key shows the focus on the main action and presses nothing.
    Press(KeyCode::Return);
    EXPECT_EQ(Focused(), "Play");
    EXPECT_EQ(_clicks["Play"], 0);
    struct Step {
        int key;
        const char* focused;
    };
    const Step steps[] = {{KeyCode::UpArrow, "Prev"},    {KeyCode::RightArrow, "Next"},
                          {KeyCode::RightArrow, "Next"}, {KeyCode::DownArrow, "Play"},
                          {KeyCode::DownArrow, "Back"},  {KeyCode::RightArrow, "Play"}};
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(Focused(), step.focused) << KeyName(step.key);
    }
    Press(KeyCode::Return);
    Press(UiNavigation::SubmitPadKey);
    EXPECT_EQ(_clicks["Play"], 2) << "Enter and the controller's A press the focused button";
    EXPECT_EQ(_clicks["Prev"] + _clicks["Next"] + _clicks["Back"], 0);
}

TEST_F(UiNavigationTest, EscapeOrBPressTheCancelButtonWhereverTheFocusIs) {
    Press(KeyCode::Escape);
    Press(UiNavigation::CancelPadKey);
    EXPECT_EQ(_clicks["Back"], 2);
    EXPECT_EQ(_clicks["Play"], 0);
}

TEST_F(UiNavigationTest, APopupTakesTheFocusAndWhatLiesUnderItIsOutOfReach) {
    Press(KeyCode::DownArrow);
    ASSERT_EQ(Focused(), "Play");
    // A popup on a canvas above, over the whole screen, with its own button.
    Canvas* popup = MakeCanvas("Popup", 10);
    Element(&popup->gameObject(), "Blocker", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(1280, 720));
    GameObject* ok = Element(&popup->gameObject(), "Ok", Vec2(0.5f, 0.5f), Vec2(0, 100), Vec2(200, 90));
    auto* okButton = ok->AddComponent<Button>();
    int okClicks = 0;
    okButton->AddClickHandler([&okClicks] { ++okClicks; });
    _buttons["Ok"] = okButton;
    _world.Step();
    Press(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "Ok") << "the focus left the covered button for the nearest one within reach";
    for (const int key : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow}) {
        Press(key);
        EXPECT_EQ(Focused(), "Ok") << KeyName(key);
    }
    Press(KeyCode::Return);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(_clicks["Play"], 0);
}

TEST_F(UiNavigationTest, DisabledButtonsAreSkippedAndAPointerHidesTheFocus) {
    _buttons["Prev"]->SetInteractable(false);
    Press(KeyCode::UpArrow);
    Press(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "Next") << "the greyed arrow is passed over";
    Pointer(MousePointerId, PointerPhase::Down, Vec2(10, 10));
    Pointer(MousePointerId, PointerPhase::Up, Vec2(10, 10));
    _world.Step();
    EXPECT_EQ(Focused(), "");
    Press(KeyCode::Return);
    EXPECT_EQ(_clicks["Next"], 0) << "back from the mouse, the first key shows the focus again";
    EXPECT_EQ(Focused(), "Play");
}

TEST_F(UiNavigationTest, ButtonsOutOfNavigationNeverTakeTheFocus) {
    for (auto& [name, button] : _buttons) {
        button->SetNavigable(false);
    }
    // The fight: the arrows walk the hero and nothing on the screen lights up.
    Press(KeyCode::RightArrow);
    Press(KeyCode::Return);
    EXPECT_EQ(Focused(), "");
    EXPECT_EQ(_clicks["Play"], 0);
}

} // namespace
