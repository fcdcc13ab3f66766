/*
 * Loads the RenderTest scene into an offscreen window with rendering and UI installed, steps the
 * world until its storage has settled, then requires sixty more steps with pointer input to make
 * no counted allocation.
 */
#include "offscreen_window.h"

#include "engine/graphics/graphics.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "support/allocations/allocation_counter.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace engine;

TEST(SteadyPlay, DrawingTheArenaAllocatesNothingPerFrame) {
    if (!testing_support::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocation counting is off under the sanitizers";
    }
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

    testing_support::AllocationCounter::Start();
    // Exactly one allocation is made between Start and Stop, so the zero expected below cannot
    // come from a counter that sees nothing.
    auto probe = std::make_unique<int>(1); // the counter itself must see allocations
    ASSERT_EQ(testing_support::AllocationCounter::Stop(), 1);
    testing_support::AllocationCounter::Start();
    for (int i = 0; i < 60; ++i) {
        world.Step();
        // Even passes queue a press and odd ones a release, giving thirty pairs at one point. Each
        // event is queued after that pass's step, so the last release follows the last counted
        // step.
        ui.QueuePointer(PointerEvent{5, i % 2 == 0 ? PointerPhase::Down : PointerPhase::Up, Vec2(100, 100)});
    }
    EXPECT_EQ(testing_support::AllocationCounter::Stop(), 0);
    SceneManager::Reset();
}

} // namespace
