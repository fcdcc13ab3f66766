#include "app/game_app.h"

#include "app/fight_report.h"
#include "app/headless_report.h"
#include "app/kept_replays.h"
#include "app/progress_watch.h"
#include "app/registration.h"
#include "app/replay_session.h"
#include "app/screen_session.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/net/net_services.h"
#include "engine/net/services_settings.h"
#include "engine/platform/local_clock.h"
#include "engine/platform/notification_plugin.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/preferences.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/resources/state_dump.h"
#include "engine/scene/scene_manager.h"
#include "game/fighter/fight_log.h"
#include "game/level/game_play_manager.h"
#include "game/menu/game_run.h"
#include "game/services/ad_overlay.h"
#include "game/services/simulated_mediation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace app {
namespace {

constexpr int DefaultHeadlessFrames = 300;
// An autoplayed headless run without a frame count: until two seconds after the fight is decided,
// or until it has stood still for half a minute, and never past the longest level a person plays
// (a hard level's waves with a few revives and their videos take a quarter of an hour).
constexpr int AfterDecisionFrames = 120;
constexpr int AutoplayFrameLimit = 20 * 60 * 60;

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

// Follows the level flow of a level scene: how far the hero got, when the level was decided (the
// game-over or the reward screen), and what the player did on those screens (revives, the doubled
// reward, the next level).
class LevelWatch {
public:
    // `log`, when there is one, gives the fighters the level is reported with once it is left.
    void AfterFrame(engine::World& world, const game::FightLog* log) {
        const int frame = world.GetTime().frameCount;
        if (Busy(world)) {
            _busyAtFrame = frame;
        }
        game::GamePlayManager* manager = _manager.Get();
        if (manager == nullptr) {
            game::GamePlayManager* found = world.FindObjectOfType<game::GamePlayManager>(true);
            if (found == nullptr || !found->HeroActivated()) {
                return;
            }
            if (_seen) {
                // The first level left for another one: that is where the watch ends.
                if (!_summary.nextLevel) {
                    _summary.nextLevel = found->Progress().level;
                    _nextLevelAtFrame = frame;
                    _summary.fighters = std::move(_fightersOnLastScreen);
                }
                return;
            }
            _seen = true;
            _manager = manager = found;
        }
        const game::GamePlayManager::LevelProgress progress = manager->Progress();
        _summary.level = progress.level;
        _summary.wavesCleared = progress.wavesCleared;
        _summary.waves = progress.waves;
        _summary.orangesCollected = progress.orangesCollected;
        if (progress.rewardDoubled) {
            _summary.doubleVideo = true;
        }
        using Outcome = game::GamePlayManager::Outcome;
        const Outcome outcome = progress.outcome;
        if (_lastOutcome == Outcome::GameOver && outcome == Outcome::None) {
            ++_summary.revives;
        }
        _lastOutcome = outcome;
        _summary.outcome = outcome == Outcome::Completed  ? "completed"
                           : outcome == Outcome::GameOver ? "game_over"
                                                          : "";
        if (outcome != Outcome::None && !_summary.decidedAtFrame) {
            _summary.decidedAtFrame = frame;
        } else if (outcome == Outcome::None) {
            _summary.decidedAtFrame.reset();
        }
        // The fighters are taken once, as the level's screen starts the load that replaces them.
        if (log != nullptr && outcome != Outcome::None && !_fightersOnLastScreen && progress.leaving) {
            _fightersOnLastScreen = SummariseFighters(*log);
        }
    }
    bool Running() const { return _seen; }
    const LevelSummary& Summary() const { return _summary; }
    // The frame from which nothing more is expected of the level: the next level's start, or the
    // level's decision and the end of whatever followed it on its screens.
    std::optional<int> SettledAt() const {
        if (_nextLevelAtFrame) {
            return _nextLevelAtFrame;
        }
        if (!_summary.decidedAtFrame) {
            return std::nullopt;
        }
        return std::max(*_summary.decidedAtFrame, _busyAtFrame);
    }

private:
    // Something on the way that may still change the outcome: an advertisement on screen (a video
    // for a revive or the doubled reward), the wait for the next level, or a scene load.
    bool Busy(engine::World& world) const {
        if (_nextLevelAtFrame) {
            return false;
        }
        const game::GamePlayManager* manager = _manager.Get();
        if (_seen && manager == nullptr) {
            return true;
        }
        if (manager != nullptr && manager->Progress().leaving) {
            return true;
        }
        return game::ShownAdvertisement(world) != nullptr;
    }

    engine::Ref<game::GamePlayManager> _manager;
    bool _seen = false;
    game::GamePlayManager::Outcome _lastOutcome = game::GamePlayManager::Outcome::None;
    std::optional<int> _nextLevelAtFrame;
    int _busyAtFrame = 0;
    std::optional<std::vector<FighterSummary>> _fightersOnLastScreen;
    LevelSummary _summary;
};

int Fail(const engine::Error& error, ExitCode code) {
    engine::Log::Error(error.ToString());
    return code;
}

int FailBadCommandLine(std::string message) {
    return Fail(engine::Error::Of(engine::ErrorCode::BadInput, std::move(message)), ExitBadCommandLine);
}

game::RunRequest RequestOf(const Options& options) {
    game::RunRequest request;
    request.scene = options.scene;
    // A headless run asked for nothing in particular plays the demo: the splash and the menu would
    // only wait for a player who is not there.
    request.demoScene = options.headless && !options.autoplay;
    if (options.level) {
        request.level = game::LevelStart{*options.level, options.hero, options.difficulty};
    } else if (options.heroChosen) {
        request.sceneHero = options.hero;
    }
    if (options.campaign) {
        request.campaign = options.campaign;
        request.campaignDifficulty = options.difficulty;
    }
    request.enemyLevel = options.enemyLevel;
    request.autoplay = options.autoplay;
    request.noSkills = options.noSkills;
    request.botTouch = options.botTouch;
    request.controlsPrompts = options.controlsPrompts;
    request.seed = options.seed;
    return request;
}

struct Folders {
    std::string content;
    std::string data;
};

// The folders and the saved data: the content root, the data folder with its log and store, the seed.
std::optional<int> OpenFolders(const Options& options, Folders& folders) {
    std::string& contentDir = folders.content;
    std::string& dataDir = folders.data;
    contentDir = options.contentDir.empty() ? KA_DEFAULT_CONTENT_DIR : options.contentDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        return FailBadCommandLine("content folder '" + contentDir + "' not found");
    }
    dataDir = options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
    if (dataDir.empty() || !engine::MakeDirectories(dataDir)) {
        return FailBadCommandLine("cannot use the data folder '" + dataDir + "'");
    }
    engine::Log::OpenFile(dataDir + "/knuckle-alley.log");
    // A store that cannot open leaves an in-memory one: the game still starts.
    (void)engine::Preferences::Open(dataDir);
    engine::Resources::SetContentRoot(contentDir);
    engine::Random::Global().Seed(options.seed);
    return std::nullopt;
}

// The run's own input: the script, then the bot (with the campaign's books when one is played).
std::optional<int> AddInput(const Options& options, engine::World& world,
                            const game::BotCampaign*& campaign) {
    // A replay's input is the recorded one alone: no script, no bot.
    if (!options.replayFile.empty()) {
        return std::nullopt;
    }
    auto& input = *world.GetSystem<engine::InputSystem>();
    if (!options.inputFile.empty()) {
        engine::Result<engine::ScriptedInput> script = engine::ScriptedInput::Load(options.inputFile);
        if (!script) {
            return Fail(script.GetError(), ExitBadCommandLine);
        }
        script->UseBindings(&input.Bindings());
        input.AddSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    }
    campaign = game::PrepareRun(world, RequestOf(options));
    return std::nullopt;
}

// What the frame loop follows of the run and hands on to the report.
struct RunWatch {
    LevelWatch level;
    ProgressWatch progress;
    // An autoplayed headless run that ends by itself.
    bool untilDecided = false;
    // The frame limit ended the run.
    bool cut = false;
    // A campaign's books, kept by the bot; its run ends once the menu after its last level is done.
    const game::BotCampaign* campaign = nullptr;
    std::optional<int> campaignDoneAt;
    // --record and --replay, when given, and the frames run.
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<ReplayPlayer> player;
    int framesRun = 0;
};

// What a replay or a recording needs before the run: the replay's own run in place of the command
// line's and the digest of the content. A replay that cannot be played is a bad command line.
std::optional<int> PrepareReplay(Options& options, std::optional<engine::ReplayFile>& replay,
                                 std::string& contentDigest) {
    // A windowed game keeps the replays of its last runs unasked (its file is named once the data
    // folder is open); --keep-replay does the same headless.
    options.keepReplay =
        options.replayFile.empty() && options.recordFile.empty() && (options.keepReplay || !options.headless);
    if (options.replayFile.empty() && options.recordFile.empty() && !options.keepReplay) {
        return std::nullopt;
    }
    contentDigest = engine::DigestText(
        ContentDigest(options.contentDir.empty() ? KA_DEFAULT_CONTENT_DIR : options.contentDir));
    if (options.replayFile.empty()) {
        return std::nullopt;
    }
    engine::Result<engine::ReplayFile> loaded = engine::ReplayFile::Load(options.replayFile);
    if (!loaded) {
        return Fail(loaded.GetError(), ExitBadCommandLine);
    }
    engine::Result<Options> run = ReplayRunOptions(*loaded, contentDigest);
    engine::Result<std::vector<SavedValue>> saved = ReplaySavedValues(*loaded);
    engine::Result<std::vector<engine::LocalDateTime>> readings = ReplayClockReadings(*loaded);
    for (const engine::Error* error : {run ? nullptr : &run.GetError(), saved ? nullptr : &saved.GetError(),
                                       readings ? nullptr : &readings.GetError()}) {
        if (error != nullptr) {
            return FailBadCommandLine(options.replayFile + ": " + error->message);
        }
    }
    // The replay's run, with this command line's ways of showing it (window, dumps, pictures, report).
    Options played = std::move(*run);
    for (std::string Options::*field :
         {&Options::dataDir, &Options::contentDir, &Options::dumpStateFile, &Options::screenshotFile,
          &Options::reportFile, &Options::frameTimesFile, &Options::replayFile}) {
        played.*field = options.*field;
    }
    played.headless = options.headless;
    played.dumpEvery = options.dumpEvery;
    played.screenshotAt = options.screenshotAt;
    played.screenshotEvery = options.screenshotEvery;
    // A replay with a size line plays on the screen it was recorded on; an older one on --size.
    if (!loaded->Header("size")) {
        played.width = options.width;
        played.height = options.height;
    }
    played.uncapped = options.uncapped;
    played.frames = loaded->frameCount;
    options = std::move(played);
    replay.emplace(std::move(*loaded));
    return std::nullopt;
}

// A kept replay's file, once the data folder is known; without one the run keeps none.
void NameKeptReplay(Options& options, const std::string& dataDir) {
    if (!options.keepReplay) {
        return;
    }
    options.recordFile = KeptReplayPartFile(dataDir);
    if (options.recordFile.empty()) {
        engine::Log::Warning("cannot keep replays in " + dataDir + "/replays");
        options.keepReplay = false;
    }
}

// Puts the recorder or the player around the run's input sources, once the window's are there.
std::optional<int> InstallReplay(const Options& options, std::optional<engine::ReplayFile>& replay,
                                 const std::string& contentDigest, RunClock& clock, engine::World& world,
                                 RunWatch& watch) {
    if (replay) {
        // Checked when the replay was read.
        PlayOnSavedValues(*ReplaySavedValues(*replay));
        watch.player = std::make_unique<ReplayPlayer>(std::move(*replay), options.seed);
        watch.player->Install(world, options.headless);
    } else if (!options.recordFile.empty()) {
        engine::Result<std::unique_ptr<ReplayRecorder>> recorder = ReplayRecorder::Open(
            options, contentDigest, clock, options.keepReplay ? KeptFullDigestEvery : FullDigestEvery);
        if (!recorder && options.keepReplay) {
            // Keeping a replay is a service to the player: the run goes on without it.
            engine::Log::Warning(recorder.GetError().message);
            return std::nullopt;
        }
        if (!recorder) {
            return Fail(recorder.GetError(), ExitBadCommandLine);
        }
        watch.recorder = std::move(*recorder);
        watch.recorder->Install(world);
    }
    return std::nullopt;
}

// The replay's verdict, or the recording's end line, once the run is over.
int FinishReplay(engine::World& world, RunWatch& watch, int exitCode, const Options& options) {
    if (exitCode != ExitOk) {
        return exitCode;
    }
    if (watch.recorder && options.keepReplay) {
        if (!watch.recorder->Finish(world, watch.framesRun) || !KeepFinishedReplay(options.recordFile)) {
            engine::Log::Warning("cannot keep the replay " + options.recordFile);
        }
        return exitCode;
    }
    if (watch.recorder && !watch.recorder->Finish(world, watch.framesRun)) {
        return FailBadCommandLine("cannot write the replay " + options.recordFile);
    }
    return watch.player ? watch.player->Finish(world, watch.framesRun) : exitCode;
}

// The frame loop, with the dumps, the pictures and the level's progress after each frame.
std::optional<int> PlayFrames(const Options& options, engine::World& world, ScreenSession& screen,
                              game::FightLog* fightLog, RunWatch& watch) {
    LevelWatch& levelWatch = watch.level;
    StateDumper dumper(options);
    HeadlessReport report(!screen.Windowed());
    if (!dumper.Ok()) {
        return FailBadCommandLine("cannot write " + options.dumpStateFile);
    }
    // A window runs until it is closed unless a frame count is given.
    const bool untilDecided = watch.untilDecided = options.autoplay && !options.frames && !screen.Windowed();
    const int frames = untilDecided ? AutoplayFrameLimit * options.campaign.value_or(1)
                                    : options.frames.value_or(screen.Windowed() ? -1 : DefaultHeadlessFrames);
    for (int i = 0; (frames < 0 || i < frames) && screen.KeepRunning(); ++i) {
        levelWatch.AfterFrame(world, fightLog);
        const std::optional<int> decided = levelWatch.Running()  ? levelWatch.SettledAt()
                                           : fightLog != nullptr ? fightLog->DecidedAtFrame()
                                                                 : std::nullopt;
        if (watch.campaign != nullptr) {
            if (!watch.campaignDoneAt && watch.campaign->finished) {
                watch.campaignDoneAt = world.GetTime().frameCount;
            }
            if (untilDecided && watch.campaignDoneAt &&
                world.GetTime().frameCount >= *watch.campaignDoneAt + AfterDecisionFrames) {
                break;
            }
        } else if (untilDecided && decided && world.GetTime().frameCount >= *decided + AfterDecisionFrames) {
            break;
        }
        if (untilDecided && !decided) {
            watch.progress.AfterFrame(world, fightLog,
                                      levelWatch.Running() ? &levelWatch.Summary() : nullptr);
            if (watch.progress.Stalled()) {
                break;
            }
        }
        watch.cut = i + 1 == frames;
        const int frame = world.CurrentFrame();
        float delta = screen.NextFrameDelta();
        if (watch.player) {
            delta = watch.player->DeltaOf(frame, delta);
        }
        world.Frame(delta);
        ++watch.framesRun;
        if (watch.recorder) {
            watch.recorder->AfterFrame(world, frame, delta);
        } else if (watch.player) {
            watch.player->AfterFrame(world, frame);
        }
        if (!screen.AfterFrame(world, i)) {
            return FailBadCommandLine("cannot write the picture of frame " + std::to_string(i));
        }
        dumper.AfterFrame(world);
        report.AfterFrame(world);
    }
    if (!screen.Finish(world)) {
        return ExitBadCommandLine;
    }
    if (!dumper.AtExit(world)) {
        return FailBadCommandLine("cannot write " + options.dumpStateFile);
    }
    return std::nullopt;
}

// What the run leaves behind: the fight's summary lines, the report and the closing log line.
int Report(const Options& options, engine::World& world, game::FightLog* fightLog, RunWatch& watch) {
    LevelWatch& levelWatch = watch.level;
    levelWatch.AfterFrame(world, fightLog);
    std::optional<LevelSummary> level;
    if (levelWatch.Running()) {
        level = levelWatch.Summary();
        // An autoplayed level that ended undecided says why: it stood still, or the cap came first.
        const bool stalled = watch.progress.Stalled();
        if (watch.untilDecided && level->outcome.empty() && (stalled || watch.cut)) {
            level->outcome = stalled ? "stalled" : "timeout";
        }
    }
    if (fightLog != nullptr && options.autoplay) {
        for (const std::string& line : FightSummaryLines(world, *fightLog, level)) {
            engine::Log::Line(line);
        }
        if (watch.campaign != nullptr) {
            for (const std::string& line : CampaignSummaryLines(*watch.campaign)) {
                engine::Log::Line(line);
            }
        }
    }
    if (!options.reportFile.empty()) {
        std::ofstream report(options.reportFile, std::ios::trunc);
        report << FightReportJson(world, *fightLog, engine::SceneManager::ActiveSceneName(), options.seed,
                                  level, watch.campaign)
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
    return ExitOk;
}

// What the process sets up once the folders are known: signals, the registry, the ads, the sounds.
void PrepareProcess(const Options& options, const Folders& folders) {
    if (options.headless) {
        // Headless there is no event loop to turn SIGINT/SIGTERM into a quit, so SDL (opened for
        // audio) must leave the default handlers in place: Ctrl-C ends the run.
        setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    }
    RegisterEverything();
    if (options.simulatedAds) {
        game::SimulatedAdSettings::EnableSimulation();
    }
    // Rendering every sound would hold up the start by a few hundred milliseconds: clips heard
    // before come from the data folder.
    engine::SetClipCacheFolder(folders.data + "/sound-cache");
    // Parsing the animation clips' JSON is most of a first scene's load: a start after the first
    // reads them in their binary form.
    engine::SetAnimationCacheFolder(folders.data + "/anim-cache");
}

} // namespace

int RunGame(const Options& given) {
    // Everything of this run lives in the engine and goes with it: a second run in the same process
    // starts like the first. Declared first, so the world and the window are gone before it stops.
    engine::Engine engine;
    engine.Start();
    Options options = given;
    std::optional<engine::ReplayFile> replay;
    std::string contentDigest;
    if (std::optional<int> failed = PrepareReplay(options, replay, contentDigest)) {
        return *failed;
    }
    // A run given a date and time sees only that one, a replay the readings of its recording: the daily
    // reward and the notification schedule read the engine's clock, never the wall clock.
    RunClock clock;
    clock.Install(options, replay ? *ReplayClockReadings(*replay) : std::vector<engine::LocalDateTime>{},
                  !options.recordFile.empty() || options.keepReplay);
    // A window's player gets the schedule as desktop notifications; headless runs only log it.
    std::optional<engine::DesktopNotifications> desktopNotifications;
    if (!options.headless) {
        engine::NotificationPlugin::SetCurrent(&desktopNotifications.emplace());
    }
    Folders folders;
    if (std::optional<int> failed = OpenFolders(options, folders)) {
        return *failed;
    }
    NameKeptReplay(options, folders.data);
    PrepareProcess(options, folders);

    engine::Result<engine::ServicesSettings> servicesSettings =
        engine::ReadServicesSettings(folders.content + "/settings/services.json");
    if (!servicesSettings) {
        engine::Log::Error("content error: " + servicesSettings.GetError().ToString());
        return ExitContentError;
    }
    // The outside services outlive the world, whose components hold callbacks into them.
    engine::NetServices services(*servicesSettings, folders.data);

    // The window outlives the world, so the renderer in the world never outlives its GL context.
    std::unique_ptr<ScreenSession> screen;
    engine::World world;
    InstallEngineSystems(world);
    engine::InstallNet(world, services);
    RunWatch watch;
    if (std::optional<int> failed = AddInput(options, world, watch.campaign)) {
        return *failed;
    }
    game::FightLog* fightLog = nullptr;
    if (options.autoplay || !options.reportFile.empty()) {
        fightLog = &world.AddSystem<game::FightLog>();
    }
    // A report that cannot be written is refused before the run, not after it.
    if (!options.reportFile.empty() && !std::ofstream(options.reportFile, std::ios::trunc)) {
        return FailBadCommandLine("cannot write the report " + options.reportFile);
    }
    if (engine::Result<std::unique_ptr<ScreenSession>> opened =
            ScreenSession::Open(options, world, folders.data);
        opened) {
        screen = std::move(*opened);
    } else {
        return Fail(opened.GetError(), ExitBadCommandLine);
    }
    if (std::optional<int> failed = InstallReplay(options, replay, contentDigest, clock, world, watch)) {
        return *failed;
    }
    // The scene manager and the game log their errors themselves.
    if (!engine::SceneManager::LoadBuildList()) {
        return ExitContentError;
    }
    if (engine::Result<void> started = game::StartRun(world, RequestOf(options)); !started) {
        return started.GetError().code == engine::ErrorCode::BadInput ? ExitBadCommandLine : ExitContentError;
    }
    if (std::optional<int> failed = PlayFrames(options, world, *screen, fightLog, watch)) {
        return *failed;
    }
    const int exitCode = FinishReplay(world, watch, Report(options, world, fightLog, watch), options);
    if (exitCode == ExitOk) {
        engine::Preferences::Close();
    }
    return exitCode;
}

} // namespace app
