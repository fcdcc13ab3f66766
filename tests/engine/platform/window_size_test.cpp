// The UI follows the window: after a resize or a full-screen switch it is laid out on the new drawable
// size, so the HUD stays on screen and taps land where the buttons are drawn.
#include "platform_fixture.h"

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace platform_testing {
namespace {

// The window's context with a drawable size the test sets: a size that changes with no window event
// to tell of it, as a full-screen switch may on some systems.
class ResizingSurface : public engine::RenderSurface {
public:
    explicit ResizingSurface(engine::RenderSurface& window) : _window(window) {}
    engine::GlProcLoader ProcLoader() const override { return _window.ProcLoader(); }
    bool IsGles() const override { return _window.IsGles(); }
    engine::Vec2 DrawableSize() const override { return size; }
    void Present() override { _window.Present(); }

    engine::Vec2 size{1280, 720};

private:
    engine::RenderSurface& _window;
};

// A canvas in `world` with an element at its bottom-right corner.
engine::RectTransform* AddCorner(engine::World& world) {
    engine::GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* corner = world.CreateGameObject("Corner");
    corner->transform().SetParent(&canvas->transform(), false);
    auto* rect = corner->AddComponent<engine::RectTransform>();
    rect->SetAnchors(engine::Vec2(1, 0), engine::Vec2(1, 0));
    return rect;
}

// The UI's layout agrees with what is drawn: the screen size and the bottom-right corner.
void ExpectLaidOutOn(const engine::RectTransform& corner, const engine::Vec2& drawable) {
    EXPECT_EQ(engine::Screen::Width(), static_cast<int>(drawable.x));
    EXPECT_EQ(engine::Screen::Height(), static_cast<int>(drawable.y));
    EXPECT_FLOAT_EQ(corner.ScreenRect().Center().x, drawable.x);
}

class WindowSizeTest : public PlatformFixture {};

TEST_F(WindowSizeTest, AResizedWindowLaysTheUiOutOnItsNewSize) {
    const engine::RectTransform* corner = AddCorner(_world.world());
    for (const engine::Vec2 size :
         {engine::Vec2(1600, 720), engine::Vec2(960, 540), engine::Vec2(1280, 720)}) {
        SCOPED_TRACE(size.x);
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), static_cast<int>(size.x), static_cast<int>(size.y));
        _world.Step();
        ASSERT_EQ(_platform->DrawableSize(), size);
        ExpectLaidOutOn(*corner, size);
    }
}

TEST_F(WindowSizeTest, ADrawableSizeThatChangesUntoldIsFollowedAtTheNextFrame) {
    ResizingSurface surface(*_platform);
    // A world of its own, drawn on the surface, which it must not outlive.
    testing_support::TestWorld world;
    engine::InstallUi(world.world());
    ASSERT_TRUE(engine::InstallRendering(world.world(), surface));
    const engine::RectTransform* corner = AddCorner(world.world());
    for (const engine::Vec2 size : {engine::Vec2(1920, 1080), engine::Vec2(1600, 720)}) {
        SCOPED_TRACE(size.x);
        surface.size = size;
        world.Step();
        ExpectLaidOutOn(*corner, size);
    }
}

} // namespace
} // namespace platform_testing
