#include "offscreen_window.h"

#include "engine/graphics/graphics.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations made through operator new while a test asks for it. The sanitizers
// replace operator new themselves, so the count is only taken in ordinary builds.
#if !defined(__SANITIZE_ADDRESS__)
#define KA_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

#if KA_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The replaced operator new above takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using namespace engine;

TEST(SteadyPlay, DrawingTheArenaAllocatesNothingPerFrame) {
#if !KA_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocation counting is off under the sanitizers";
#endif
    std::string error;
    std::unique_ptr<Platform> platform = render_testing::OpenOffscreenWindow(error);
    ASSERT_NE(platform, nullptr) << error;
    testing_support::TestWorld world;
    Resources::SetContentRoot(KA_CONTENT_DIR);
    RegisterGraphicsComponents();
    RegisterUiComponents();
    UiSystem& ui = InstallUi(world.world());
    auto installed = InstallRendering(world.world(), *platform);
    ASSERT_TRUE(installed) << installed.GetError().message;
    ASSERT_TRUE(SceneManager::LoadScene(world.world(), "RenderTest"));
    world.Step(30); // lists and buffers reach their working sizes; looping particles fill their pools

    g_allocations = 0;
    g_counting = true;
    auto probe = std::make_unique<int>(1); // the counter itself must see allocations
    ASSERT_EQ(g_allocations.load(), 1);
    g_allocations = 0;
    for (int i = 0; i < 60; ++i) {
        world.Step();
        ui.QueuePointer(PointerEvent{5, i % 2 == 0 ? PointerPhase::Down : PointerPhase::Up, Vec2(100, 100)});
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    SceneManager::Reset();
}

} // namespace
