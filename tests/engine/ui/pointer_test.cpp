/*
 * Sends pointer events to a button and counts the clicks that result. SetUp places one button in
 * the middle of the fixture's canvas with a handler that adds to the counter. Events are queued
 * through the fixture, and the next world step works through them, so each check follows a step.
 * The tests vary where a press begins and ends, what lies above the button, and what its handlers
 * do while being called.
 */
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "ui_fixture.h"

namespace {

using namespace engine;

class PointerTest : public ui_testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        _buttonObject = Element(CanvasObject(), "Play", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(200, 80));
        _button = _buttonObject->AddComponent<Button>();
        _button->AddClickHandler([this] { ++_clicks; });
        _world.Step();
    }
    // Down and up are both sent before the single step, so a tap that begins and ends within one
    // frame has to count as a click.
    void Tap(Vec2 down, Vec2 up, int64_t id = MousePointerId) {
        Pointer(id, PointerPhase::Down, down);
        Pointer(id, PointerPhase::Up, up);
        _world.Step();
    }

    GameObject* _buttonObject = nullptr;
    Button* _button = nullptr;
    int _clicks = 0;
};

TEST_F(PointerTest, ClickNeedsDownAndUpOverTheButton) {
    // The button is 200 by 80 around this point, covering x 540 to 740 and y 320 to 400. A y of
    // 600 is therefore outside, while offsets of 95 and 35 stay just inside the corners.
    const Vec2 centre(640, 360);
    Tap(centre, centre);
    EXPECT_EQ(_clicks, 1);
    Tap(centre, Vec2(640, 600)); // dragged off before letting go
    EXPECT_EQ(_clicks, 1);
    Tap(Vec2(640, 600), centre); // started elsewhere
    EXPECT_EQ(_clicks, 1);
    Tap(centre + Vec2(95, 35), centre - Vec2(95, 35), 7); // a finger works like the mouse
    EXPECT_EQ(_clicks, 2);
}

TEST_F(PointerTest, ChildGraphicsClickTheirButton) {
    // The label lies over the middle of the button and receives the pointer first, so the click
    // has to pass up to the button on its parent.
    Element(_buttonObject, "Label", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 40));
    Tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(_clicks, 1);
}

TEST_F(PointerTest, LockedGroupsAndHigherCanvasesKeepPointersAway) {
    auto* group = _buttonObject->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(_clicks, 0);
    group->SetInteractable(true);

    // A popup canvas above covers the button: its panel takes the pointer, even if locked itself.
    Canvas* popup = MakeCanvas("Popup", 10);
    // At 400 by 300 around the same centre the panel covers the whole button, so a tap there
    // cannot reach the button past its edge.
    GameObject* panel = Element(&popup->gameObject(), "Panel", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(400, 300));
    Tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(_clicks, 0);
    panel->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    Tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(_clicks, 0) << "a locked popup still shields what is under it";
    // Once the whole popup is inactive nothing lies above the button, and the same tap reaches it
    // again.
    popup->gameObject().SetActive(false);
    Tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(_clicks, 1);
}

TEST_F(PointerTest, HandlersMayRebindDuringAClickAndCancelledPointersNeverClick) {
    // This handler joins the one from SetUp. The first tap runs both, and the handler added during
    // that click must wait for the next, so the count is 1. The second tap then adds 100 and
    // nothing else, which shows that the original handler is gone.
    _button->AddClickHandler([this] {
        _button->RemoveAllClickHandlers();
        _button->AddClickHandler([this] { _clicks += 100; });
    });
    Tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(_clicks, 1);
    Tap(Vec2(640, 360), Vec2(640, 360));
    EXPECT_EQ(_clicks, 101);

    // The press is sent without a release, so the button is still held when the pointers are
    // cancelled.
    Pointer(3, PointerPhase::Down, Vec2(640, 360));
    _world.Step();
    EXPECT_TRUE(_button->IsPressed());
    _ui->CancelAllPointers(); // the window lost focus mid-press
    _world.Step();
    EXPECT_FALSE(_button->IsPressed());
    EXPECT_EQ(_clicks, 101);
}

} // namespace
