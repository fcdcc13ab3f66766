// What recording a replay adds to a frame: the world digest after it, on the Brawl8 fight (the hero
// bot against eight thugs) ten seconds in.
//   LightDigest  every object's name, active flag and transform, the time and the input read: what
//                every recorded frame takes (a kept replay's whole cost, but for its input lines)
//   FullDigest   the same with the whole state dump: every 60th frame of a --record replay, and the
//                last frame of any replay
#include "app/registration.h"
#include "app/replay_session.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "game/fighter/fight_log.h"
#include "game/level/hero_bot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr uint64_t Seed = 3;

// The fight set up as the headless game does, played ten seconds in.
class FightMidway {
public:
    FightMidway() {
        _engine.Start();
        engine::Resources::SetContentRoot(KA_CONTENT_DIR);
        engine::Random::Global().Seed(Seed);
        app::RegisterEverything();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        _world = std::make_unique<engine::World>();
        app::InstallEngineSystems(*_world);
        _world->GetSystem<engine::InputSystem>()->AddSource(std::make_unique<game::HeroBot>(*_world));
        _world->AddSystem<game::FightLog>();
        engine::InstallUi(*_world);
        _loaded = engine::SceneManager::LoadBuildList() && engine::SceneManager::LoadScene(*_world, "Brawl8");
        for (int i = 0; _loaded && i < 600; ++i) {
            _world->Frame(1.0f / 60);
        }
    }
    ~FightMidway() {
        _world.reset();
        _engine.Stop();
    }
    FightMidway(const FightMidway&) = delete;
    FightMidway& operator=(const FightMidway&) = delete;

    bool Loaded() const { return _loaded; }
    engine::World& World() { return *_world; }

private:
    engine::Engine _engine;
    std::unique_ptr<engine::World> _world;
    bool _loaded = false;
};

void Digest(benchmark::State& state, bool full) {
    FightMidway fight;
    if (!fight.Loaded()) {
        state.SkipWithError("the Brawl8 scene did not load");
        return;
    }
    int frame = fight.World().CurrentFrame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(app::WorldDigest(fight.World(), Seed, frame++, full));
    }
    state.counters["objects"] = static_cast<double>(fight.World().AllObjects().size());
}

void LightDigest(benchmark::State& state) {
    Digest(state, false);
}

void FullDigest(benchmark::State& state) {
    Digest(state, true);
}

} // namespace

BENCHMARK(LightDigest)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullDigest)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
