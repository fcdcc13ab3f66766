#include "app/game_app.h"

#include "app/headless_report.h"
#include "app/registration.h"
#include "app/screen_session.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/preferences.h"
#include "engine/resources/resources.h"
#include "engine/resources/state_dump.h"
#include "engine/scene/scene_manager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace app {
namespace {

constexpr int DefaultHeadlessFrames = 300;

class StateDumper {
public:
    StateDumper(const Options& options) : _options(options) {
        if (!options.dumpStateFile.empty() && options.dumpEvery > 0) {
            _out.open(options.dumpStateFile, std::ios::trunc);
        }
    }
    bool Ok() const { return _options.dumpEvery == 0 || _out.good(); }
    void AfterFrame(engine::World& world) {
        if (_options.dumpEvery > 0 && world.GetTime().frameCount % _options.dumpEvery == 0) {
            _out << Dump(world) << '\n';
            _out.flush();
        }
    }
    bool AtExit(engine::World& world) {
        if (_options.dumpStateFile.empty() || _options.dumpEvery > 0) {
            return true;
        }
        std::ofstream out(_options.dumpStateFile, std::ios::trunc);
        out << Dump(world) << '\n';
        return out.good();
    }

private:
    std::string Dump(engine::World& world) const {
        return engine::DumpWorldState(world, _options.seed, engine::SceneManager::ActiveSceneName());
    }
    const Options& _options;
    std::ofstream _out;
};

int Fail(const engine::Error& error, ExitCode code) {
    engine::Log::Error(error.ToString());
    return code;
}

int FailBadCommandLine(std::string message) {
    return Fail(engine::Error::Of(engine::ErrorCode::BadInput, std::move(message)), ExitBadCommandLine);
}

} // namespace

int RunGame(const Options& options) {
    // Everything of this run lives in the engine and goes with it: a second run in the same process
    // starts like the first. Declared first, so the world and the window are gone before it stops.
    engine::Engine engine;
    engine.Start();
    const std::string contentDir = options.contentDir.empty() ? KA_DEFAULT_CONTENT_DIR : options.contentDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        return FailBadCommandLine("content folder '" + contentDir + "' not found");
    }
    const std::string dataDir = options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
    if (dataDir.empty() || !engine::MakeDirectories(dataDir)) {
        return FailBadCommandLine("cannot use the data folder '" + dataDir + "'");
    }
    engine::Log::OpenFile(dataDir + "/knuckle-alley.log");
    // A store that cannot open leaves an in-memory one: the game still starts.
    (void)engine::Preferences::Open(dataDir);
    engine::Resources::SetContentRoot(contentDir);
    engine::Random::Global().Seed(options.seed);
    if (options.headless) {
        // Headless there is no event loop to turn SIGINT/SIGTERM into a quit, so SDL (opened for
        // audio) must leave the default handlers in place: Ctrl-C ends the run.
        setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    }
    RegisterEverything();

    // The window outlives the world, so the renderer in the world never outlives its GL context.
    std::unique_ptr<ScreenSession> screen;
    engine::World world;
    InstallEngineSystems(world);
    auto& input = *world.GetSystem<engine::InputSystem>();
    if (!options.inputFile.empty()) {
        engine::Result<engine::ScriptedInput> script = engine::ScriptedInput::Load(options.inputFile);
        if (!script) {
            return Fail(script.GetError(), ExitBadCommandLine);
        }
        input.AddSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    }

    if (engine::Result<std::unique_ptr<ScreenSession>> opened = ScreenSession::Open(options, world); opened) {
        screen = std::move(*opened);
    } else {
        return Fail(opened.GetError(), ExitBadCommandLine);
    }

    // The scene manager logs its content errors itself.
    if (!engine::SceneManager::LoadBuildList() ||
        !(options.scene.empty() ? engine::SceneManager::TryLoadScene(world, 0)
                                : engine::SceneManager::TryLoadScene(world, options.scene))) {
        return ExitContentError;
    }

    StateDumper dumper(options);
    HeadlessReport report(!screen->Windowed());
    if (!dumper.Ok()) {
        return FailBadCommandLine("cannot write " + options.dumpStateFile);
    }
    // A window runs until it is closed unless a frame count is given.
    const int frames = options.frames.value_or(screen->Windowed() ? -1 : DefaultHeadlessFrames);
    for (int i = 0; (frames < 0 || i < frames) && screen->KeepRunning(); ++i) {
        world.Frame(screen->NextFrameDelta());
        dumper.AfterFrame(world);
        report.AfterFrame(world);
    }
    if (!screen->Finish(world)) {
        return ExitBadCommandLine;
    }
    if (!dumper.AtExit(world)) {
        return FailBadCommandLine("cannot write " + options.dumpStateFile);
    }
    engine::Log::Line("ran scene \"" + engine::SceneManager::ActiveSceneName() + "\" for " +
                      std::to_string(world.GetTime().frameCount) + " frames (" +
                      PlainNumber(world.GetTime().time) + " s of game time) with seed " +
                      std::to_string(options.seed) + ": " + std::to_string(world.AllObjects().size()) +
                      " objects");
    engine::Preferences::Close();
    return ExitOk;
}

} // namespace app
