/*
 * Sets up a hidden platform, a world with UI and rendering, and the RenderTest scene, then times
 * whole world frames. A setup failure marks the benchmark as skipped and returns before any frame
 * runs. The renderer's figures are read after the loop, while the world that holds it is still
 * alive.
 */
#include "engine/graphics/graphics.h"
#include "engine/graphics/test_figure.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace engine;

// One frame of the street arena at 1280×720: ten figures (four from the scene, six more), its
// particles (lamp glow, sparks, dust) and the HUD canvas, stepped and drawn through the real
// renderer on the offscreen driver, finished on the GPU before the clock stops.
void BM_ArenaFrame(benchmark::State& state) {
    // The last argument 0 keeps a driver already chosen in the environment. This has to come
    // before the platform is created, when SDL picks its driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PlatformOptions options;
    options.hidden = true;
    options.vsync = false;
    Result<std::unique_ptr<Platform>> created = Platform::Create(options);
    if (!created) {
        state.SkipWithError(created.GetError().message.c_str());
        return;
    }
    // Declared outside the inner block so that the world and its renderer are destroyed before the
    // platform they draw through.
    std::unique_ptr<Platform> platform = std::move(*created);
    {
        World world;
        Resources::SetContentRoot(KA_CONTENT_DIR);
        RegisterGraphicsComponents();
        RegisterUiComponents();
        InstallUi(world);
        Result<RenderSystem*> installed = InstallRendering(world, *platform);
        // The scene is loaded only if rendering was installed, so the message below can tell the
        // two failures apart.
        if (!installed || !SceneManager::LoadScene(world, "RenderTest")) {
            state.SkipWithError(!installed ? installed.GetError().message.c_str()
                                           : "RenderTest scene did not load");
            return;
        }
        RenderSystem* render = *installed;
        for (int i = 0; i < 6; ++i) {
            BuildTestFigure(world, "Extra " + std::to_string(i), Vec3(-2.0f + 0.7f * i, 0, -2.5f + 1.8f * i),
                            Color{0.2f + 0.1f * i, 0.3f, 0.7f - 0.1f * i, 1});
        }
        // Half a simulated second passes untimed, keeping first-frame work out of the result.
        for (int i = 0; i < 30; ++i) {
            world.Frame(1.0f / 60);
        }
        for (auto _ : state) {
            world.Frame(1.0f / 60);
            render->GetRenderer().Finish();
        }
        // These counts describe the last frame alone, not an average over the run.
        const Renderer::Stats& stats = render->GetRenderer().LastStats();
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["meshes"] = stats.meshInstances;
        state.counters["billboards"] = stats.billboards;
        state.counters["drawCalls"] = stats.drawCalls;
        SceneManager::Reset();
    }
}
// Wall time is used because CPU time would leave out the wait for the GPU in Finish.
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
