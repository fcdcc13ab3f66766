/*
 * Checks the on-screen toast through the scene objects it creates: what text shows, where it sits,
 * how long it stays and how a second message waits. Time passes only when a test steps its world,
 * so durations are exact to within a frame.
 */
#include "engine/core/game_object.h"
#include "engine/platform/toast.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestWorld;

class UiToastTest : public testing::Test {
protected:
    UiToastTest() {
        engine::InstallUi(world.world());
        toast = &engine::InstallUiToast(world.world());
    }
    // The text on screen now, or "" when no toast shows.
    std::string Showing() {
        engine::GameObject* root = world->Find("Toast");
        // A toast object that exists but is inactive counts as no toast, just like a missing one.
        if (root == nullptr || !root->ActiveInHierarchy()) {
            return "";
        }
        return root->GetComponentInChildren<engine::Text>()->GetText();
    }

    TestWorld world;
    engine::Toast* toast = nullptr;
};

TEST_F(UiToastTest, ShowsNearTheBottomForAboutTwoSecondsAndQueuesTheRest) {
    EXPECT_EQ(&engine::Toast::Current(), toast);
    toast->Show("No internet connection!");
    toast->Show("Second");
    world.Step();
    EXPECT_EQ(Showing(), "No internet connection!");
    engine::GameObject* box = world->FindByPath("Toast/Box");
    ASSERT_NE(box, nullptr);
    const engine::Rect rect = box->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_LT(rect.Center().y, engine::Screen::Height() * 0.3f);

    // The checks bracket the two seconds: at about 1.9 the first text is still up, at about 2.1
    // the second has replaced it, and 2.1 later the queue is empty.
    world.StepSeconds(1.9f);
    EXPECT_EQ(Showing(), "No internet connection!");
    world.StepSeconds(0.2f);
    EXPECT_EQ(Showing(), "Second");
    world.StepSeconds(2.1f);
    EXPECT_EQ(Showing(), "");
}

TEST_F(UiToastTest, KeepsCountingWhileTheGameIsPaused) {
    // A zero time scale stops scaled game time, so the toast must expire on unscaled time.
    world->GetTime().timeScale = 0;
    toast->Show("Paused");
    world.Step();
    EXPECT_EQ(Showing(), "Paused");
    world.StepSeconds(2.1f);
    EXPECT_EQ(Showing(), "");
}

TEST(ToastTest, DefaultOnlyLogsAndTheUiToastUninstallsWithItsWorld) {
    {
        // The inner scope destroys the world first, so Current() must no longer lead to the toast
        // that lived in it.
        TestWorld world;
        engine::InstallUi(world.world());
        engine::InstallUiToast(world.world());
    }
    testing_support::LogCapture log;
    engine::Toast::Current().Show("hello");
    EXPECT_TRUE(log.Contains("toast: hello"));
}

} // namespace
