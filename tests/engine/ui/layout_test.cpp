/*
 * Checks the geometry of UI elements: canvas scaling, anchored and stretched rectangles, the safe
 * area, cropped image fills, and group alpha passed down the tree. Tests on a live canvas use the
 * shared UI fixture, change the screen size or an element, and read the resulting rectangle
 * straight away. Expected rectangles are in screen pixels with y growing upwards, while sizes and
 * offsets are given in canvas units that the scale factor turns into pixels.
 */
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using namespace engine;

using ui_testing::ExpectRect;

// The window size, the match value from width (0) to height (1), and the scale expected for them.
struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

// A HUD designed at 1920×1080: scale follows width, height or their geometric blend.
TEST(CanvasScaling, ScaleFactorMatchesWidthHeightOrTheirBlend) {
    // At 2400x1080 the width ratio is 1.25 and the height ratio 1. An even match takes their
    // geometric mean, the square root of 1.25 or 1.118034, where an arithmetic mean would give
    // 1.125. For 1080x1920 the ratios 0.5625 and 1.7778 cancel out to 1.
    const ScaleCase cases[] = {
        {1920, 1080, 0.5f, 1.0f},  {1280, 720, 0.5f, 2.0f / 3}, {3840, 2160, 0.0f, 2.0f},
        {2400, 1080, 0.0f, 1.25f}, {2400, 1080, 1.0f, 1.0f},    {2400, 1080, 0.5f, 1.118034f},
        {1080, 1920, 0.5f, 1.0f},  {1920, 1080, 7.0f, 1.0f}, // match beyond 1 clamps
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        EXPECT_NEAR(Canvas::ScaleFactorFor(Vec2(1920, 1080), c.match, static_cast<float>(c.width),
                                           static_cast<float>(c.height)),
                    c.scale, 1e-5f);
    }
    // A reference width of 0 allows no meaningful ratio, so the scale falls back to 1 instead of
    // becoming infinite.
    EXPECT_EQ(Canvas::ScaleFactorFor(Vec2(0, 1080), 0.5f, 1280, 720), 1.0f)
        << "a broken reference is ignored";
}

class LayoutTest : public ui_testing::UiFixture {};

TEST_F(LayoutTest, CornerAndStretchedElementsFollowTheCanvasAtTwoWindowSizes) {
    _canvas->SetReferenceResolution(Vec2(1920, 1080));
    _canvas->SetMatchWidthOrHeight(0.5f);
    // Top-right corner badge, 20 units in from the corner.
    GameObject* badge = Element(CanvasObject(), "Badge", Vec2(1, 1), Vec2(-20, -20), Vec2(200, 100));
    // With the pivot in its own top-right corner, the offset of -20 is the gap between that corner
    // and the screen corner, whatever the badge's size.
    badge->GetComponent<RectTransform>()->SetPivot(Vec2(1, 1));
    // A bottom strip stretched across the screen, 40 units short of each side, 60 units tall.
    GameObject* strip = _world->CreateGameObject("Strip", CanvasObject());
    auto* stripRect = strip->AddComponent<RectTransform>();
    stripRect->SetAnchors(Vec2(0, 0), Vec2(1, 0));
    stripRect->SetPivot(Vec2(0.5f, 0));
    // The size delta is added to the span between the anchors. Horizontally that span is the full
    // canvas, so -80 leaves 40 on each side; vertically both anchors are at 0, so 60 is the whole
    // height.
    stripRect->SetSizeDelta(Vec2(-80, 60));
    // A child of the badge, centred, half its size, inside a badge popped to twice its size.
    GameObject* icon = Element(badge, "Icon", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 50));

    // At scale 2/3 the 20 unit gap becomes 40/3 pixels, the badge 400/3 by 200/3, and the strip's
    // height 60 * 2/3 = 40.
    Screen::SetSize(1280, 720); // scale 2/3
    ExpectRect(badge->GetComponent<RectTransform>()->ScreenRect(),
               Rect{1280 - 40.0f / 3 - 400.0f / 3, 720 - 40.0f / 3 - 200.0f / 3, 400.0f / 3, 200.0f / 3});
    ExpectRect(stripRect->ScreenRect(), Rect{80.0f / 3, 0, 1280 - 160.0f / 3, 40});

    Screen::SetSize(2400, 1080); // wide phone: scale √1.25
    const float s = std::sqrt(1.25f);
    // The left edge lies 220 units from the right side of the screen: the gap of 20 plus the width
    // of 200. The bottom edge is 20 + 100 = 120 units from the top.
    ExpectRect(badge->GetComponent<RectTransform>()->ScreenRect(),
               Rect{2400 - 220 * s, 1080 - 120 * s, 200 * s, 100 * s});
    ExpectRect(stripRect->ScreenRect(), Rect{40 * s, 0, 2400 - 80 * s, 60 * s});

    badge->transform().SetLocalScale(Vec3(2, 2, 1));
    const Rect popped = badge->GetComponent<RectTransform>()->ScreenRect();
    // Scaling works about the pivot, so the top-right corner stays 20 units in and the doubled
    // badge grows to the left and downwards.
    ExpectRect(popped, Rect{2400 - 20 * s - 400 * s, 1080 - 20 * s - 200 * s, 400 * s, 200 * s});
    const Rect iconRect = icon->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(iconRect.width, 200 * s, 0.01f) << "children grow with a scaled parent";
    EXPECT_NEAR(iconRect.Center().x, popped.Center().x, 0.01f);
    EXPECT_NEAR(iconRect.Center().y, popped.Center().y, 0.01f);
}

TEST_F(LayoutTest, SafeAreaStaysInsideTheScreen) {
    Screen::SetSize(2400, 1080);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 2400, 1080}));
    Screen::SetSafeArea(Rect{90, 0, 2220, 1080});
    EXPECT_EQ(Screen::SafeArea(), (Rect{90, 0, 2220, 1080}));
    Screen::SetSize(1280, 720); // the window shrank after the area was set
    // The area reached from x 90 to 2310. Cut at the new width of 1280 it keeps 1190, and the
    // height drops from 1080 to 720.
    EXPECT_EQ(Screen::SafeArea(), (Rect{90, 0, 1190, 720}));
    // The safe area is held by Screen itself and not by the fixture's objects, so it is cleared
    // here to keep it from affecting other tests.
    Screen::ClearSafeArea();
}

struct FillCase {
    FillMethod method;
    int origin;
    float amount;
    Rect expected;
};

TEST_F(LayoutTest, LinearFillsCropFromTheirOrigin) {
    GameObject* bar = Element(CanvasObject(), "Bar", Vec2(0, 0), Vec2(0, 0), Vec2(200, 40));
    bar->GetComponent<RectTransform>()->SetPivot(Vec2(0, 0));
    auto* image = bar->GetComponent<Image>();
    // Origin 0 keeps the left or bottom part and origin 1 the right or top part: a quarter of 200
    // is 50, starting at x 150 from the far side. Amounts beyond 0 to 1 are clamped, and without a
    // fill method the amount is ignored.
    const FillCase cases[] = {
        {FillMethod::None, 0, 0.3f, {0, 0, 200, 40}},
        {FillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 40}},
        {FillMethod::Horizontal, 1, 0.25f, {150, 0, 50, 40}},
        {FillMethod::Vertical, 0, 0.5f, {0, 0, 200, 20}},
        {FillMethod::Vertical, 1, 0.5f, {0, 20, 200, 20}},
        {FillMethod::Horizontal, 0, 1.7f, {0, 0, 200, 40}},
        {FillMethod::Horizontal, 0, -1, {0, 0, 0, 40}},
    };
    for (const FillCase& c : cases) {
        image->SetFill(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        // Puts the method in the tens and the origin in the units, so a failure shows which case
        // was running.
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
        ExpectRect(image->FilledRect(), c.expected);
    }
}

TEST_F(LayoutTest, CanvasGroupsMultiplyAlphaDownTheTree) {
    GameObject* panel = Element(CanvasObject(), "Panel", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 100));
    GameObject* label = _world->CreateGameObject("Label", panel);
    auto* text = label->AddComponent<Text>();
    text->SetColor(Color{1, 1, 1, 0.8f});
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    label->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // The text's own alpha is multiplied by both groups: 0.8 * 0.5 * 0.5 = 0.2. Once the panel's
    // group is disabled, 0.8 * 0.5 = 0.4 remains.
    EXPECT_NEAR(text->DrawColor().a, 0.2f, 1e-6f);
    panel->GetComponent<CanvasGroup>()->SetEnabled(false);
    EXPECT_NEAR(text->DrawColor().a, 0.4f, 1e-6f) << "a disabled group no longer fades";
}

} // namespace
