/*
 * Draws a scene in an offscreen window, copies the finished picture into memory and judges it by
 * average colours at computed places. SetUp runs for every test and its order matters: the window
 * comes before the renderer that uses it, and the content root and component types before the
 * scene is loaded. The picture is read only after the world has been stepped. The tests find their
 * sample points from the camera or the UI layout and compare colour channels with wide margins, so
 * small differences in shading do not matter.
 */
#include "offscreen_window.h"

#include "engine/core/camera.h"
#include "engine/graphics/graphics.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace engine;

// The street arena of the render test scene through the renderer, read back from the framebuffer.
class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        _platform = render_testing::OpenOffscreenWindow(error);
        ASSERT_NE(_platform, nullptr) << error;
        Resources::SetContentRoot(KA_CONTENT_DIR);
        RegisterGraphicsComponents();
        RegisterUiComponents();
        InstallUi(_world.world());
        auto render = InstallRendering(_world.world(), *_platform);
        ASSERT_TRUE(render) << render.GetError().message;
        _render = *render;
        const auto loaded = SceneManager::LoadScene(_world.world(), "RenderTest");
        ASSERT_TRUE(loaded) << loaded.GetError().ToString();
        _world.Step(3);
        auto pixels = _render->GetRenderer().ReadPixels(1280, 720);
        ASSERT_TRUE(pixels) << pixels.GetError().message;
        _pixels = std::move(*pixels);
    }
    // The scene manager is used through static calls, so it is reset between tests. This happens
    // while the world and the window still exist.
    void TearDown() override { SceneManager::Reset(); }

    // Average colour of a 9×9 box around a screen point (origin bottom-left).
    std::array<float, 3> ColorAround(Vec2 p) const {
        std::array<float, 3> sum{};
        int n = 0;
        for (int y = static_cast<int>(p.y) - 4; y <= static_cast<int>(p.y) + 4; ++y) {
            for (int x = static_cast<int>(p.x) - 4; x <= static_cast<int>(p.x) + 4; ++x) {
                // Pixels outside the picture are neither added nor counted: around the corner (0,
                // 0) only 25 of the 81 remain.
                if (x < 0 || y < 0 || x >= 1280 || y >= 720) {
                    continue;
                }
                // The buffer's first row is the top of the picture while y counts from the bottom,
                // so y = 0 reads row 719. A pixel takes four bytes, of which the first three are
                // averaged.
                const uint8_t* px = _pixels.data() + (static_cast<size_t>(719 - y) * 1280 + x) * 4;
                for (int c = 0; c < 3; ++c) {
                    sum[c] += px[c];
                }
                ++n;
            }
        }
        for (float& c : sum) {
            // A box wholly off the screen has n = 0; dividing by 1 instead gives black rather than
            // an invalid number.
            c /= static_cast<float>(std::max(n, 1));
        }
        return sum;
    }
    Vec2 ChestOnScreen(const std::string& figure) const {
        const Transform* chest = _world.world().Find(figure)->transform().Find("Hips/Spine/Chest");
        // The offset is added along the world's y axis, not the bone's own, and the camera then
        // projects the point, so the sample follows the figure wherever the scene puts it.
        return Vec2(Camera::Main()->WorldToScreenPoint(chest->Position() + Vec3(0, 0.13f, 0)));
    }

    // Declared before _world and therefore destroyed after it, because the rendering installed in
    // the world was given this platform by reference.
    std::unique_ptr<Platform> _platform;
    mutable testing_support::TestWorld _world;
    // A plain pointer that the fixture uses but does not free.
    RenderSystem* _render = nullptr;
    std::vector<uint8_t> _pixels;
};

TEST_F(RenderSceneTest, EachFighterShowsItsOwnColoursAtItsProjectedPosition) {
    using Rgb = std::array<float, 3>;
    struct Case {
        const char* figure;
        // Compares channel averages from 0 to 255. For Strand, (150, 80, 80) passes, but (150,
        // 100, 80) fails because red leads green by only 50.
        bool (*suits)(const Rgb&);
    };
    const Case cases[] = {
        {"Strand", [](const Rgb& c) { return c[0] > c[1] + 60 && c[0] > c[2] + 60; }},      // red
        {"Thug Green", [](const Rgb& c) { return c[1] > c[0] + 40 && c[1] > c[2] + 40; }},  // green
        {"Thug Purple", [](const Rgb& c) { return c[2] > c[1] + 40 && c[0] > c[1] + 20; }}, // purple
        {"Thug Yellow", [](const Rgb& c) { return c[0] > c[2] + 60 && c[1] > c[2] + 40; }}, // yellow
    };
    for (const Case& c : cases) {
        const Vec2 chest = ChestOnScreen(c.figure);
        // The sampled box reaches 4 pixels each way, so a margin of 10 keeps all of it on the
        // screen.
        ASSERT_TRUE(chest.x > 10 && chest.x < 1270 && chest.y > 10 && chest.y < 710) << c.figure;
        const Rgb color = ColorAround(chest);
        EXPECT_TRUE(c.suits(color)) << c.figure << ": " << color[0] << " " << color[1] << " " << color[2];
        for (const Case& other : cases) {
            // A colour must fit its own rule and no other. A yellow of (200, 180, 60) fails the
            // red rule, as red leads green by only 20.
            if (&other != &c) {
                EXPECT_FALSE(other.suits(color)) << c.figure << " looks like " << other.figure;
            }
        }
    }
}

TEST_F(RenderSceneTest, HealthBarShowsItsFillOverTheScenery) {
    const auto* fill = _world.world().FindByPath("HUD/Health Back/Health Fill")->GetComponent<Image>();
    // This is the fill's own rectangle, which spans the bar even where nothing is filled. With x =
    // 20 and a width of 200, the samples lie at 90 and 190.
    const Rect back = fill->GetRectTransform().ScreenRect();
    // Above this width the two sample points are more than 50 pixels apart, so their boxes cannot
    // overlap.
    ASSERT_GT(back.width, 100);
    const std::array<float, 3> filled = ColorAround(Vec2(back.x + back.width * 0.35f, back.Center().y));
    const std::array<float, 3> unfilled = ColorAround(Vec2(back.x + back.width * 0.85f, back.Center().y));
    EXPECT_GT(filled[1], filled[0] + 60) << "green where filled";
    EXPECT_LT(unfilled[1], 60) << "the dark back where not";
    EXPECT_GT(_render->GetRenderer().LastStats().billboards, 0) << "particles are drawn";
}

} // namespace
