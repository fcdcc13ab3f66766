/*
 * Checks how UI elements marked as screen covers shrink the safe area, and how a canvas that keeps
 * to that area moves with it. An overlay canvas carries one strip that starts hidden; tests place
 * it, show it and read the area reported by the UI system. That area starts from the one held by
 * Screen and loses what a shown cover takes from an edge. Results are read right after showing or
 * hiding the strip, without a step in between, so layout has to follow at once.
 */
#include "engine/core/game_object.h"
#include "engine/ui/screen_cover.h"
#include "engine/ui/touch_controls.h"
#include "ui_fixture.h"

namespace {

using namespace engine;

using ui_testing::ExpectRect;

// A 1280×720 screen: the fixture's canvas draws the game's controls, a second one above it the
// strip that covers part of the screen.
class ScreenCoverTest : public ui_testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        _overlay = MakeCanvas("Overlay", 100);
        _strip = Element(&_overlay->gameObject(), "Strip", Vec2(0.5f, 0), Vec2(0, 0), Vec2(800, 90));
        _strip->GetComponent<RectTransform>()->SetPivot(Vec2(0.5f, 0));
        _strip->AddComponent<ScreenCover>();
        // The strip starts inactive, so the trimming begins at a moment each test chooses.
        _strip->SetActive(false);
    }
    void TearDown() override {
        // Some cases set a safe area on Screen, which does not belong to the fixture's canvas, so
        // it is cleared for the tests that follow.
        Screen::ClearSafeArea();
        UiFixture::TearDown();
    }
    // Both anchors get the same point, so the strip does not stretch and its size delta is its
    // full size.
    void PlaceStrip(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
        auto* rect = _strip->GetComponent<RectTransform>();
        rect->SetAnchors(anchor, anchor);
        rect->SetPivot(pivot);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
    }

    Canvas* _overlay = nullptr;
    GameObject* _strip = nullptr;
};

TEST_F(ScreenCoverTest, ACoverTrimsTheSafeAreaOnlyFromTheEdgeItTouches) {
    struct Case {
        const char* name;
        Rect screenSafe; // the phone's own safe area; empty: the whole screen
        Vec2 anchor, pivot, position, size;
        Rect expected;
    };
    const Rect whole{0, 0, 1280, 720};
    // A cover at the bottom raises the lower edge: 90 is cut and 720 - 90 = 630 remains. With a
    // safe area that already starts at 40, the banner reaches from 40 to 130 and leaves 720 - 130
    // = 590. A cover of zero width takes nothing away although it is 90 tall.
    const Case cases[] = {
        {"banner along the bottom", {}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {800, 90}, {0, 90, 1280, 630}},
        {"strip along the top", {}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {600, 50}, {0, 0, 1280, 670}},
        {"panel in the middle", {}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300}, whole},
        {"strip clear of the bottom", {}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {800, 60}, whole},
        {"banner above a home-bar inset",
         {0, 40, 1280, 680},
         {0.5f, 0},
         {0.5f, 0},
         {0, 40},
         {800, 90},
         {0, 130, 1280, 590}},
        {"banner over a notch inset",
         {90, 0, 1100, 720},
         {0.5f, 0},
         {0.5f, 0},
         {0, 0},
         {800, 90},
         {90, 90, 1100, 630}},
        // Taller than the screen: the area comes out empty, never upside down.
        {"cover over the whole screen", {}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {800, 900}, {0, 720, 1280, 0}},
        {"empty cover", {}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 90}, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A width of zero stands for no safe area of its own. It has to be cleared then, or the
        // area set by an earlier case would carry over.
        if (c.screenSafe.width > 0) {
            Screen::SetSafeArea(c.screenSafe);
        } else {
            Screen::ClearSafeArea();
        }
        PlaceStrip(c.anchor, c.pivot, c.position, c.size);
        _strip->SetActive(true);
        ExpectRect(_ui->SafeArea(), c.expected);
        _strip->SetActive(false);
        // Hiding the cover has to give back exactly the area held by Screen, so no trimming builds
        // up from case to case.
        ExpectRect(_ui->SafeArea(), Screen::SafeArea());
    }
}

TEST_F(ScreenCoverTest, ControlsOfAFittedCanvasMoveAboveAShownBannerAndTakeTouchesThere) {
    _canvas->SetFitSafeArea(true);
    // Anchored to the bottom right corner and placed by its centre, the button starts at x 1280 -
    // 100 - 50 = 1130 and y 60 - 50 = 10.
    GameObject* punch = Element(CanvasObject(), "Punch", Vec2(1, 0), Vec2(-100, 60), Vec2(100, 100));
    auto* button = punch->AddComponent<TouchButton>();
    button->SetKeyCode(KeyCode::Z);
    Canvas* other = MakeCanvas("Backdrop", -1);
    GameObject* plate = Element(&other->gameObject(), "Plate", Vec2(0.5f, 0), Vec2(0, 60), Vec2(100, 100));
    // The plate is there to compare positions, so it is kept from receiving pointers.
    plate->GetComponent<Image>()->SetRaycastTarget(false);
    _world.Step();
    const Rect laidOut{1130, 10, 100, 100};
    ExpectRect(punch->GetComponent<RectTransform>()->ScreenRect(), laidOut);

    _strip->SetActive(true);
    const Rect raised = punch->GetComponent<RectTransform>()->ScreenRect();
    // The banner is 90 tall and lifts the bottom of the fitted canvas by that much, so y goes from
    // 10 to 100 while x stays the same.
    ExpectRect(raised, Rect{1130, 100, 100, 100});
    const Rect banner = _strip->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(raised.y, banner.y + banner.height) << "the button clears the banner";
    // A canvas that does not keep to the safe area stays on the whole screen.
    ExpectRect(plate->GetComponent<RectTransform>()->ScreenRect(), Rect{590, 10, 100, 100});

    // The touch lands at the raised position. The button has to be hit where it is now drawn, not
    // where it was first laid out.
    Pointer(1, PointerPhase::Down, raised.Center());
    _world.Step();
    EXPECT_EQ(_ui->Raycast(_world.world(), raised.Center()), punch->GetComponent<Image>());
    // The touch button turns the press into a key press, seen in the frame that handled the
    // pointer. The release below is seen in the same way one step later.
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::Z));
    Pointer(1, PointerPhase::Up, raised.Center());
    _world.Step();
    EXPECT_TRUE(Input().GetKeyUp(KeyCode::Z));

    _strip->SetActive(false);
    ExpectRect(punch->GetComponent<RectTransform>()->ScreenRect(), laidOut);
}

TEST_F(ScreenCoverTest, ACoverInsideAFittedCanvasIsNotCounted) {
    _canvas->SetFitSafeArea(true);
    GameObject* bar = Element(CanvasObject(), "Bar", Vec2(0.5f, 0), Vec2(0, 0), Vec2(400, 80));
    bar->GetComponent<RectTransform>()->SetPivot(Vec2(0.5f, 0));
    // Counting this cover would lift the fitted canvas by 80 and the bar along with it, so the
    // cover would move itself. The full area and the bar's place at y 0 show that it is left out.
    bar->AddComponent<ScreenCover>();
    ExpectRect(_ui->SafeArea(), Rect{0, 0, 1280, 720});
    ExpectRect(bar->GetComponent<RectTransform>()->ScreenRect(), Rect{440, 0, 400, 80});
}

} // namespace
