#include "app/game_app.h"

#include "app/fight_report.h"
#include "app/headless_report.h"
#include "app/registration.h"
#include "app/screen_session.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/net/net_services.h"
#include "engine/net/services_settings.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/preferences.h"
#include "engine/resources/resources.h"
#include "engine/resources/state_dump.h"
#include "engine/scene/scene_manager.h"
#include "game/control/enemy_control.h"
#include "game/control/hero_bot.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace app {
namespace {

constexpr int DefaultHeadlessFrames = 300;
// An autoplayed headless run without a frame count: until two seconds after the fight is decided,
// and never past five minutes of play.
constexpr int AfterDecisionFrames = 120;
constexpr int AutoplayFrameLimit = 5 * 60 * 60;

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

    engine::ServicesSettings servicesSettings;
    if (auto error = engine::ReadServicesSettings(contentDir + "/settings/services.json", servicesSettings)) {
        engine::Log::Error("content error: " + *error);
        return ExitContentError;
    }
    // The outside services outlive the world, whose components hold callbacks into them.
    engine::NetServices services(servicesSettings, dataDir);

    // The window outlives the world, so the renderer in the world never outlives its GL context.
    std::unique_ptr<ScreenSession> screen;
    engine::World world;
    InstallEngineSystems(world);
    engine::InstallNet(world, services);
    auto& input = *world.GetSystem<engine::InputSystem>();
    if (!options.inputFile.empty()) {
        engine::Result<engine::ScriptedInput> script = engine::ScriptedInput::Load(options.inputFile);
        if (!script) {
            return Fail(script.GetError(), ExitBadCommandLine);
        }
        input.AddSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    }

    if (options.autoplay) {
        input.AddSource(std::make_unique<game::HeroBot>(world));
    }
    game::FightLog* fightLog = nullptr;
    if (options.autoplay || !options.reportFile.empty()) {
        fightLog = &world.AddSystem<game::FightLog>();
    }
    // A report that cannot be written is refused before the run, not after it.
    if (!options.reportFile.empty() && !std::ofstream(options.reportFile, std::ios::trunc)) {
        return FailBadCommandLine("cannot write the report " + options.reportFile);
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

    if (options.enemyLevel) {
        for (game::EnemyLeveler* leveler : world.FindObjectsOfType<game::EnemyLeveler>(true)) {
            leveler->_level = *options.enemyLevel;
            if (game::EnemyControl* enemy = leveler->GetComponent<game::EnemyControl>()) {
                leveler->Apply(*enemy);
            }
        }
    }
    StateDumper dumper(options);
    HeadlessReport report(!screen->Windowed());
    if (!dumper.Ok()) {
        return FailBadCommandLine("cannot write " + options.dumpStateFile);
    }
    // A window runs until it is closed unless a frame count is given.
    const bool untilDecided = options.autoplay && !options.frames && !screen->Windowed();
    const int frames = untilDecided
                           ? AutoplayFrameLimit
                           : options.frames.value_or(screen->Windowed() ? -1 : DefaultHeadlessFrames);
    for (int i = 0; (frames < 0 || i < frames) && screen->KeepRunning(); ++i) {
        if (untilDecided && fightLog->DecidedAtFrame() &&
            world.GetTime().frameCount >= *fightLog->DecidedAtFrame() + AfterDecisionFrames) {
            break;
        }
        world.Frame(screen->NextFrameDelta());
        if (!screen->AfterFrame(world, i)) {
            return FailBadCommandLine("cannot write the picture of frame " + std::to_string(i));
        }
        dumper.AfterFrame(world);
        report.AfterFrame(world);
    }
    if (!screen->Finish(world)) {
        return ExitBadCommandLine;
    }
    if (!dumper.AtExit(world)) {
        return FailBadCommandLine("cannot write " + options.dumpStateFile);
    }
    if (!options.reportFile.empty()) {
        std::ofstream report(options.reportFile, std::ios::trunc);
        report << FightReportJson(world, *fightLog, engine::SceneManager::ActiveSceneName(), options.seed)
               << '\n';
        if (!report.good()) {
            return FailBadCommandLine("cannot write the report " + options.reportFile);
        }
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
