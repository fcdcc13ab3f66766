// A real fight: the Brawl8 scene (the hero bot against eight thugs with their AI on; the bot plays
// Strand's web skills whenever one is ready, so skill starts, web lines, shots and cooldown dials are
// in the frame) autoplayed at the fixed 1/60 s frame, on one core.
//   Brawl8SimulatedFrame  one frame of everything but drawing; counters give the 99th percentile
//   Brawl8WholeFight      whole fights, each frame timed: the median, the 99th percentile and the worst
//                         frame after the first second, the process's first fight apart (it meets every
//                         first-time cost), beside the bare step of the same bodies measured in the same run
//   Brawl8BareStep        Bullet's own tick of the same bodies mid-fight (steps_per_frame scales it)
//   Brawl8Load            loading and starting the scene again in the same run (resources cached)
//   Brawl8ColdLoad        loading and starting the scene from nothing but the sound and animation caches
//   LevelColdLoad         the same for the Level scene (its main menu first)
//   Brawl8DrawnFrame      the simulated frame drawn at 1280x720 on the offscreen driver without vsync
//                         or a frame-rate hold, finished on the GPU before the clock stops
#include "app/registration.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_system.h"
#include "game/fighter/fight_log.h"
#include "game/level/hero_bot.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr float FrameDelta = 1.0f / 60;
// As the game's autoplay: until two seconds after the fight is decided, at most five minutes.
constexpr int AfterDecisionFrames = 120;
constexpr int FrameLimit = 5 * 60 * 60;

std::string SoundCache() {
    static const std::string folder =
        (std::filesystem::temp_directory_path() / "knuckle-alley-bench-sound-cache").string();
    return folder;
}

std::string AnimationCache() {
    static const std::string folder =
        (std::filesystem::temp_directory_path() / "knuckle-alley-bench-anim-cache").string();
    return folder;
}

// One autoplayed run of the scene in an engine of its own, set up as the headless game does.
class FightRun {
public:
    explicit FightRun(engine::Platform* platform = nullptr, const char* scene = "Brawl8") {
        _engine.Start();
        engine::Resources::SetContentRoot(KA_CONTENT_DIR);
        engine::Random::Global().Seed(3);
        app::RegisterEverything();
        engine::SetClipCacheFolder(SoundCache());
        engine::SetAnimationCacheFolder(AnimationCache());
        _world = std::make_unique<engine::World>();
        _world->AddSystem<engine::InputSystem>();
        _physics = &engine::InstallPhysics(*_world);
        engine::InstallAnimation(*_world);
        engine::InstallAudio(*_world, engine::AudioDevice::Silent);
        engine::InstallTweens(*_world);
        _world->GetSystem<engine::InputSystem>()->AddSource(std::make_unique<game::HeroBot>(*_world));
        _log = &_world->AddSystem<game::FightLog>();
        if (platform != nullptr) {
            engine::InstallPlatform(*_world, *platform);
        }
        engine::InstallUi(*_world);
        if (platform != nullptr) {
            engine::Result<engine::RenderSystem*> render = engine::InstallRendering(*_world, *platform);
            _render = render ? *render : nullptr;
        }
        _loaded = engine::SceneManager::LoadBuildList() && engine::SceneManager::LoadScene(*_world, scene);
    }
    ~FightRun() {
        _world.reset();
        _engine.Stop();
    }
    FightRun(const FightRun&) = delete;
    FightRun& operator=(const FightRun&) = delete;

    bool Loaded() const { return _loaded; }
    bool Over() const {
        const std::optional<int> decided = _log->DecidedAtFrame();
        const int frame = _world->GetTime().frameCount;
        return frame >= FrameLimit || (decided && frame >= *decided + AfterDecisionFrames);
    }
    void Frame() {
        _world->Frame(FrameDelta);
        if (_render != nullptr) {
            _render->GetRenderer().Finish();
        }
    }
    engine::World& World() { return *_world; }
    engine::PhysicsSystem& Physics() { return *_physics; }
    bool Drawing() const { return _render != nullptr; }

private:
    engine::Engine _engine;
    std::unique_ptr<engine::World> _world;
    engine::PhysicsSystem* _physics = nullptr;
    game::FightLog* _log = nullptr;
    engine::RenderSystem* _render = nullptr;
    bool _loaded = false;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

// Frames of whole fights, one after another (a fresh fight, untimed, when one ends).
void RunFrames(benchmark::State& state, engine::Platform* platform) {
    auto run = std::make_unique<FightRun>(platform);
    if (!run->Loaded()) {
        state.SkipWithError("the Brawl8 scene did not load");
        return;
    }
    std::vector<double> frames;
    frames.reserve(1 << 20);
    for (auto _ : state) {
        if (run->Over()) {
            state.PauseTiming();
            run.reset();
            run = std::make_unique<FightRun>(platform);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        run->Frame();
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p50_us"] = Percentile(frames, 0.5);
    state.counters["p99_us"] = Percentile(frames, 0.99);
    state.counters["max_us"] = Percentile(frames, 1.0);
}

// The median of single bare Bullet ticks on the bodies of a fight ten seconds in (in a run of its own,
// so the fight that is being timed is not pushed off its course).
double BareStepMicros() {
    FightRun run;
    for (int i = 0; i < 600 && !run.Over(); ++i) {
        run.Frame();
    }
    const float step = run.World().GetTime().fixedDeltaTime;
    std::vector<double> ticks;
    for (int i = 0; i < 2000; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run.Physics().StepSimulationOnly(step);
        ticks.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return Percentile(ticks, 0.5);
}

// What the thread itself spent and met so far: its CPU time, the page faults it took and the times the
// scheduler put it aside for another (each a system call, read outside the wall clock's span).
struct ThreadUse {
    double cpuMicros = 0;
    long pageFaults = 0;
    long preemptions = 0;

    static ThreadUse Now() {
        ThreadUse use;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        use.cpuMicros = static_cast<double>(cpu.tv_sec) * 1e6 + static_cast<double>(cpu.tv_nsec) / 1e3;
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        use.pageFaults = usage.ru_minflt + usage.ru_majflt;
        use.preemptions = usage.ru_nivcsw;
        return use;
    }
};

struct FightFrames {
    std::vector<double> all;        // every frame
    std::vector<double> afterStart; // from the second second on
    std::vector<double> cpuAfterStart;
    std::vector<double> undisturbedAfterStart; // frames neither preempted nor faulting
    int faultingFrames = 0;                    // after the first second
    int preemptedFrames = 0;

    void Add(const FightFrames& fight) {
        all.insert(all.end(), fight.all.begin(), fight.all.end());
        afterStart.insert(afterStart.end(), fight.afterStart.begin(), fight.afterStart.end());
        cpuAfterStart.insert(cpuAfterStart.end(), fight.cpuAfterStart.begin(), fight.cpuAfterStart.end());
        undisturbedAfterStart.insert(undisturbedAfterStart.end(), fight.undisturbedAfterStart.begin(),
                                     fight.undisturbedAfterStart.end());
        faultingFrames += fight.faultingFrames;
        preemptedFrames += fight.preemptedFrames;
    }
};

FightFrames PlayWholeFight() {
    FightFrames frames;
    FightRun run;
    while (!run.Over()) {
        const int frame = run.World().GetTime().frameCount;
        const ThreadUse before = ThreadUse::Now();
        const auto start = std::chrono::steady_clock::now();
        run.Frame();
        const double micros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        const ThreadUse after = ThreadUse::Now();
        frames.all.push_back(micros);
        if (frame >= 60) {
            frames.afterStart.push_back(micros);
            frames.cpuAfterStart.push_back(after.cpuMicros - before.cpuMicros);
            const bool faulted = after.pageFaults != before.pageFaults;
            const bool preempted = after.preemptions != before.preemptions;
            frames.faultingFrames += faulted ? 1 : 0;
            frames.preemptedFrames += preempted ? 1 : 0;
            if (!faulted && !preempted) {
                frames.undisturbedAfterStart.push_back(micros);
            }
        }
    }
    return frames;
}

// One iteration is one whole autoplayed fight, loaded untimed. The first fight of the process is kept
// apart: it is the one a player meets after a start, with every first use (bone mappings, pooled
// effects, sounds) inside it. Beside the wall clock's worst frame after the first second: the worst
// in the thread's own CPU time, the worst of the frames that neither took a page fault nor were
// preempted, and how many frames did either (a wall-clock spike with neither is the game's own).
void Brawl8WholeFight(benchmark::State& state) {
    static bool firstOfProcess = true;
    FightFrames first;
    const bool measureFirst = firstOfProcess;
    if (firstOfProcess) {
        firstOfProcess = false;
        first = PlayWholeFight();
    }
    FightFrames fights;
    for (auto _ : state) {
        fights.Add(PlayWholeFight());
    }
    const double bare = BareStepMicros();
    const double median = Percentile(fights.all, 0.5);
    state.counters["frames"] = static_cast<double>(fights.all.size());
    state.counters["p50_us"] = median;
    state.counters["p99_us"] = Percentile(fights.all, 0.99);
    state.counters["worst_after_1s_us"] = Percentile(fights.afterStart, 1.0);
    state.counters["worst_after_1s_cpu_us"] = Percentile(fights.cpuAfterStart, 1.0);
    state.counters["worst_after_1s_undisturbed_us"] = Percentile(fights.undisturbedAfterStart, 1.0);
    state.counters["faulting_frames_after_1s"] = fights.faultingFrames;
    state.counters["preempted_frames_after_1s"] = fights.preemptedFrames;
    if (measureFirst) {
        state.counters["first_fight_worst_after_1s_us"] = Percentile(first.afterStart, 1.0);
        state.counters["first_fight_worst_after_1s_cpu_us"] = Percentile(first.cpuAfterStart, 1.0);
        state.counters["first_fight_faulting_frames_after_1s"] = first.faultingFrames;
    }
    state.counters["bare_step_us"] = bare;
    state.counters["p50_over_bare"] = bare > 0 ? median / bare : 0;
}

void Brawl8SimulatedFrame(benchmark::State& state) {
    RunFrames(state, nullptr);
}

void Brawl8DrawnFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::PlatformOptions options;
    options.hidden = true;
    options.vsync = false;
    options.width = 1280;
    options.height = 720;
    engine::Result<std::unique_ptr<engine::Platform>> platform = engine::Platform::Create(options);
    if (!platform) {
        state.SkipWithError(platform.GetError().message.c_str());
        return;
    }
    RunFrames(state, platform->get());
}

// Bullet's tick alone, on the bodies of a fight ten seconds in: timed per tick.
void Brawl8BareStep(benchmark::State& state) {
    FightRun run;
    if (!run.Loaded()) {
        state.SkipWithError("the Brawl8 scene did not load");
        return;
    }
    for (int i = 0; i < 600 && !run.Over(); ++i) {
        run.Frame();
    }
    const float step = run.World().GetTime().fixedDeltaTime;
    for (auto _ : state) {
        run.Physics().StepSimulationOnly(step);
    }
    // A tick's time times this is the bare step's share of one frame.
    state.counters["steps_per_frame"] = FrameDelta / step;
}

// What a player waits for on a second fight in the same run: the templates, clips and sounds are
// already loaded. The fight before is cleared away untimed (into the small Sandbox scene), so only the
// building and the first frame of the new one count.
void Brawl8Load(benchmark::State& state) {
    FightRun run;
    if (!run.Loaded()) {
        state.SkipWithError("the Brawl8 scene did not load");
        return;
    }
    run.Frame();
    for (auto _ : state) {
        state.PauseTiming();
        const bool cleared = engine::SceneManager::LoadScene(run.World(), "Sandbox").HasValue();
        state.ResumeTiming();
        const bool loaded = engine::SceneManager::LoadScene(run.World(), "Brawl8").HasValue();
        run.Frame();
        if (!cleared || !loaded) {
            state.SkipWithError("the Brawl8 scene did not load again");
            return;
        }
    }
}

// The first start of the scene in a fresh engine: every template and clip read and checked.
void Brawl8ColdLoad(benchmark::State& state) {
    { FightRun warm; } // fills the caches, as any earlier start of the game would have
    for (auto _ : state) {
        auto run = std::make_unique<FightRun>();
        run->Frame();
        state.PauseTiming();
        if (!run->Loaded()) {
            state.SkipWithError("the Brawl8 scene did not load");
        }
        run.reset();
        state.ResumeTiming();
    }
}

// The same for the Level scene: the main menu with its hero line-up, the street and the fight's UI.
void LevelColdLoad(benchmark::State& state) {
    { FightRun warm(nullptr, "Level"); }
    for (auto _ : state) {
        auto run = std::make_unique<FightRun>(nullptr, "Level");
        run->Frame();
        state.PauseTiming();
        if (!run->Loaded()) {
            state.SkipWithError("the Level scene did not load");
        }
        run.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(Brawl8SimulatedFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(Brawl8WholeFight)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(Brawl8BareStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(Brawl8Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Brawl8ColdLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LevelColdLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Brawl8DrawnFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
