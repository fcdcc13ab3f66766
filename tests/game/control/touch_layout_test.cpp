// The player's touch layout as the fight reads it: per screen shape, each bad part back to its
// default with one log line, and kept inside the safe area when a banner takes part of it.
#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_cover.h"
#include "engine/ui/touch_controls_visibility.h"
#include "engine/ui/ui_system.h"
#include "game/control/touch_layout_setup.h"
#include "game/control/touch_layout_slot.h"
#include "game/data/touch_layout.h"
#include "support/prefs_fixture.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;
using game::TouchLayoutSetup;
using game::TouchLayoutSlot;

// The fight's controls canvas with its punch button (bottom right, 150 wide at (-330, 110)) and its
// pause button (top middle, 88 wide), at 1920×1080 canvas units.
class TouchLayoutTest : public testing_support::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // At 1280×720 one canvas unit is two thirds of a pixel, which the pixel checks below rely
        // on.
        engine::Screen::SetSize(1280, 720);
        engine::InstallUi(world.world());
        controls = world->CreateGameObject("TouchControls");
        controls->AddComponent<engine::RectTransform>();
        controls->AddComponent<engine::Canvas>()->SetFitSafeArea(true);
        controls->AddComponent<engine::CanvasGroup>();
        controls->AddComponent<engine::TouchControlsVisibility>()->alwaysShown = true;
        punch = Control(controls, "Punch", Vec2(1, 0), Vec2(-330, 110), 150);
        pause = Control(controls, "Pause", Vec2(0.5f, 1), Vec2(293, -72), 88);
    }
    void TearDown() override {
        // The screen size is shared by the whole process, and a test here may have changed it.
        engine::Screen::SetSize(1280, 720);
        PrefsTest::TearDown();
    }
    engine::RectTransform* Control(engine::GameObject* parent, const std::string& name, Vec2 anchor, Vec2 at,
                                   float size) {
        engine::GameObject* object = world->CreateGameObject(name, parent);
        auto* rect = object->AddComponent<engine::RectTransform>();
        // Both anchors in one point make the size delta the control's full size, whatever the size
        // of the canvas.
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta(Vec2(size, size));
        object->AddComponent<engine::Image>();
        // The slot's name is the key under which the saved layout lists this control.
        object->AddComponent<TouchLayoutSlot>()->name = name;
        return rect;
    }
    // The fight starts with `saved` as the 16:9 layout.
    TouchLayoutSetup* StartFight(const std::string& saved) {
        // The layout must be saved before the component is added and the world stepped, since that
        // step is where the tests expect it applied. The key matches the 1280×720 screen from
        // SetUp.
        engine::PlayerPrefs::SetString("TouchLayout_16:9", saved);
        auto* setup = controls->AddComponent<TouchLayoutSetup>();
        world.Step();
        return setup;
    }
    // Canvas units (1920×1080 on 1280×720) of a control's centre from its anchor, and its scale.
    static void ExpectOffset(const engine::RectTransform* rect, float x, float y) {
        EXPECT_NEAR(rect->AnchoredPosition().x, x, 0.01f);
        EXPECT_NEAR(rect->AnchoredPosition().y, y, 0.01f);
    }
    // A saved size arrives as a scale, not as a new size delta: 225 for a control 150 wide gives
    // 1.5.
    static float Scale(const engine::RectTransform* rect) { return rect->transform().LocalScale().x; }

    testing_support::TestWorld world;
    engine::GameObject* controls = nullptr;
    engine::RectTransform* punch = nullptr;
    engine::RectTransform* pause = nullptr;
};

TEST_F(TouchLayoutTest, TheFightPutsTheControlsWhereTheLayoutHasThemAndFadesThem) {
    StartFight(R"({"opacity":0.6,"controls":{"Punch":{"x":-900,"y":400,"size":225}}})");
    ExpectOffset(punch, -900, 400);
    EXPECT_FLOAT_EQ(Scale(punch), 1.5f);
    EXPECT_NEAR(punch->ScreenRect().width, 150, 0.01f) << "225 canvas units on a 1280 screen";
    ExpectOffset(pause, 293, -72); // left out of the layout: where the content put it
    EXPECT_FLOAT_EQ(controls->GetComponent<engine::CanvasGroup>()->Alpha(), 0.6f);
}

TEST_F(TouchLayoutTest, EachBadPartOfASavedLayoutGivesWayToItsDefaultWithOneLogLine) {
    struct Case {
        const char* name;
        const char* saved;
        const char* logged;
    };
    // Offsets count from the control's anchor. Punch at x = 60 has its centre 60 units past the
    // right edge; its left 15 units would still show, yet the entry is refused. Pause at y = 40
    // likewise would show only its lowest 4 units.
    const Case cases[] = {
        {"not JSON", "Punch left", "not a layout"},
        {"no controls object", R"({"controls":[1,2]})", "not a layout"},
        {"an entry without a size", R"({"controls":{"Punch":{"x":-330,"y":110}}})", "no numbers"},
        {"an entry that is no object", R"({"controls":{"Punch":"left"}})", "no numbers"},
        {"a size of zero", R"({"controls":{"Punch":{"x":-330,"y":110,"size":0}}})", "zero or less"},
        {"a negative size", R"({"controls":{"Punch":{"x":-330,"y":110,"size":-40}}})", "zero or less"},
        {"a size far too large", R"({"controls":{"Punch":{"x":-330,"y":110,"size":9000}}})", "cannot have"},
        {"off the right edge", R"({"controls":{"Punch":{"x":60,"y":110,"size":150}}})", "outside the screen"},
        {"below the bottom", R"({"controls":{"Punch":{"x":-330,"y":-200,"size":150}}})",
         "outside the screen"},
        {"above the top", R"({"controls":{"Pause":{"x":0,"y":40,"size":88}}})", "outside the screen"},
        {"a control the fight has not", R"({"controls":{"Elbow":{"x":-330,"y":110,"size":150}}})",
         "names no control"},
        {"an opacity of 5", R"({"opacity":5,"controls":{}})", "opacity outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, begun before the layout is read, so the count below
        // covers this case alone.
        testing_support::LogCapture log;
        TouchLayoutSetup* setup = StartFight(c.saved);
        ExpectOffset(punch, -330, 110);
        EXPECT_FLOAT_EQ(Scale(punch), 1);
        ExpectOffset(pause, 293, -72);
        EXPECT_FLOAT_EQ(controls->GetComponent<engine::CanvasGroup>()->Alpha(), 1);
        // Fatal on a mismatch, because the lines below read the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("TouchLayout_16:9"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];
        // The next case adds a setup of its own to the same canvas, so this one has to be gone by
        // then.
        world->Destroy(setup);
        world.Step();
    }
}

TEST_F(TouchLayoutTest, AGoodEntryBesideABadOneIsKept) {
    testing_support::LogCapture log;
    // Pause's size of zero is refused by itself: it costs one log line and leaves Punch's entry in
    // force.
    StartFight(R"({"controls":{"Punch":{"x":-600,"y":300,"size":150},"Pause":{"x":0,"y":0,"size":0}}})");
    ExpectOffset(punch, -600, 300);
    ExpectOffset(pause, 293, -72);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(TouchLayoutTest, EachScreenShapeHasItsOwnLayout) {
    // The expected names agree with the width in ninths of the height, rounded and reduced.
    // 2340×1080 is 19.5 ninths and shares 20:9 with 2400×1080; 2560×1080 is 21.3, so 21:9, written
    // 7:3.
    const std::pair<Vec2, const char*> shapes[] = {
        {{1280, 720}, "16:9"}, {{1920, 1080}, "16:9"}, {{2400, 1080}, "20:9"}, {{2340, 1080}, "20:9"},
        {{2160, 1080}, "2:1"}, {{1024, 768}, "4:3"},   {{2560, 1080}, "7:3"},
    };
    for (const auto& [size, aspect] : shapes) {
        EXPECT_EQ(game::TouchLayoutAspect(static_cast<int>(size.x), static_cast<int>(size.y)), aspect);
    }
    // Saved from the start but without effect until the screen takes this shape.
    engine::PlayerPrefs::SetString("TouchLayout_20:9",
                                   R"({"controls":{"Punch":{"x":-1200,"y":500,"size":150}}})");
    StartFight(R"({"controls":{"Punch":{"x":-700,"y":300,"size":150}}})");
    ExpectOffset(punch, -700, 300);
    engine::Screen::SetSize(1920, 1080); // the same shape, larger
    // A step after the size change is enough to switch layouts; the fight is not started again.
    world.Step();
    ExpectOffset(punch, -700, 300);
    engine::Screen::SetSize(2400, 1080); // a longer phone: its own layout
    world.Step();
    ExpectOffset(punch, -1200, 500);
    // With the key gone, the place from the old 20:9 layout must not linger: Punch goes back to
    // its default instead of staying at (-1200, 500).
    engine::PlayerPrefs::DeleteKey("TouchLayout_20:9");
    engine::Screen::SetSize(2340, 1080); // the same rounded shape, now without a layout
    world.Step();
    ExpectOffset(punch, -330, 110); // the content's place
}

TEST_F(TouchLayoutTest, ABannerPushesAControlLaidOutAtTheBottomAboveIt) {
    // Punch saved with its lower edge on the screen's bottom edge.
    StartFight(R"({"controls":{"Punch":{"x":-330,"y":75,"size":150}}})");
    EXPECT_NEAR(punch->ScreenRect().y, 0, 0.01f);
    engine::GameObject* overlay = world->CreateGameObject("Ads");
    overlay->AddComponent<engine::RectTransform>();
    overlay->AddComponent<engine::Canvas>()->SetSortOrder(50);
    engine::GameObject* banner = world->CreateGameObject("Banner", overlay);
    auto* rect = banner->AddComponent<engine::RectTransform>();
    rect->SetAnchors(Vec2(0.5f, 0), Vec2(0.5f, 0));
    // With the pivot at its bottom middle the banner stands on the screen's lower edge and covers
    // pixels 0 to 60 over the full width.
    rect->SetPivot(Vec2(0.5f, 0));
    rect->SetSizeDelta(Vec2(1920, 90)); // 60 pixels
    banner->AddComponent<engine::ScreenCover>();
    world.Step();
    EXPECT_NEAR(punch->ScreenRect().y, 60, 0.01f) << "clear of the banner";
    // Hiding the banner gives its room back. Punch returns to 0, so the push did not replace the
    // place the layout gave it.
    banner->SetActive(false);
    world.Step();
    EXPECT_NEAR(punch->ScreenRect().y, 0, 0.01f) << "and back once it hides";
}

} // namespace
