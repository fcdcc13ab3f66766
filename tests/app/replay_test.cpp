// Replays recorded through the game binary and played back: the shipped demos and autoplayed
// levels match, an altered replay diverges where it was altered, a bad replay is refused.
#include "app/command_line.h"
#include "app/replay_session.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/screen.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

struct Ran {
    int exitCode = -1;
    std::string output;
};

// `mode` "--headless", or "" for a window (on the offscreen driver, unless another is set).
Ran RunGame(const std::string& args, const TempDir& dir, const std::string& game = KA_GAME_BINARY,
            const std::string& mode = "--headless") {
    const std::string out = dir.File("out.txt");
    const std::string command = "SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} " + game + " " + mode + " " +
                                args + " >" + out + " 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out)};
}

// Records `run` into dir/run.replay (each run in a data folder of its own).
std::string Record(const std::string& run, const TempDir& dir) {
    std::string replay = dir.File("run.replay");
    const Ran recorded = RunGame(run + " --record " + replay + " --data-dir " + dir.File("recorded"), dir);
    EXPECT_EQ(recorded.exitCode, 0) << recorded.output;
    return replay;
}

Ran Replay(const std::string& replay, const TempDir& dir, const std::string& game = KA_GAME_BINARY) {
    return RunGame("--replay " + replay + " --data-dir " + dir.File("replayed"), dir, game);
}

// The clang build plays its replays on the GCC build too, when that one is there (CI builds it first):
// nothing the game draws or works out may depend on the compiler.
std::optional<std::string> OtherCompilersGame() {
#ifdef KA_OTHER_COMPILER_GAME
    for (const char* game : {KA_OTHER_COMPILER_GAME, KA_OTHER_COMPILER_GAME_CI}) {
        if (std::filesystem::exists(game)) {
            return std::string(game);
        }
    }
#endif
    return std::nullopt;
}

// Writes plain-store values into a data folder before a run (integers as integers).
void SavePlain(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& values) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(engine::Preferences::Open(folder));
    for (const auto& [key, value] : values) {
        if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
            engine::PlayerPrefs::SetInt(key, std::stoi(value));
        } else {
            engine::PlayerPrefs::SetString(key, value);
        }
    }
    engine::Preferences::Close();
}

std::string Demo(const std::string& name) {
    return std::string(" --input ") + KA_CONTENT_DIR + "/demo/" + name;
}

class ReplayOfRun : public testing::TestWithParam<std::string> {};

TEST_P(ReplayOfRun, MatchesOnPlayback) {
    TempDir dir;
    const std::string replay = Record(GetParam(), dir);
    const Ran played = Replay(replay, dir);
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("replay matches"), std::string::npos) << played.output;
    if (const std::optional<std::string> other = OtherCompilersGame()) {
        const Ran elsewhere = Replay(replay, dir, *other);
        EXPECT_EQ(elsewhere.exitCode, 0) << *other << "\n" << elsewhere.output;
        EXPECT_NE(elsewhere.output.find("replay matches"), std::string::npos) << elsewhere.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedDemosAndAutoplayedLevels, ReplayOfRun,
    testing::Values("--scene Arena --frames 240 --seed 4" + Demo("arena_walk_jump.txt"),
                    "--scene BreakYard --frames 300" + Demo("break_yard.txt"),
                    "--level 1 --hero 0 --difficulty 1 --seed 3 --frames 600" +
                        Demo("level1_crate_barrel.txt"),
                    "--scene Sparring --frames 1020 --seed 3" + Demo("sparring_combo.txt"),
                    "--scene Sparring --frames 660" + Demo("sparring_weapons.txt"),
                    "--scene SkillYard --frames 200" + Demo("skill_web_pull.txt"),
                    "--scene SkillYard --frames 200" + Demo("skill_web_shots.txt"),
                    "--scene SkillYard --frames 200" + Demo("skill_web_swing.txt"),
                    "--scene SkillYard --frames 200" + Demo("skill_web_spin.txt"),
                    "--scene SkillYard --hero 4 --frames 200" + Demo("skill_ground_strike.txt"),
                    "--scene SkillYard --hero 4 --frames 200" + Demo("skill_shock_wave.txt"),
                    "--scene SkillYard --hero 1 --frames 200" + Demo("skill_hand_shot.txt"),
                    "--scene SkillYard --hero 1 --frames 200" + Demo("skill_beam.txt"),
                    "--level 2 --hero 1 --difficulty 1 --autoplay --ads simulated --seed 4",
                    "--level 1 --hero 3 --difficulty 0 --autoplay --seed 7"));

// The player's bindings: a rebound key records the code it pressed, so the replay plays the same on
// the defaults; a key rebound through the controls panel during the run (the wait takes the press)
// replays too.
TEST(Replay, ReboundKeysAndARebindingInThePanelPlayBackTheSame) {
    TempDir dir;
    SavePlain(dir.File("recorded"), {{"KeyBindings", R"({"Punch":"J"})"}});
    WriteFileBytes(dir.File("punch.txt"), "@30 keyboard tap J\n@90 keyboard tap Z\n");
    std::string replay = Record("--scene SkillYard --frames 150 --input " + dir.File("punch.txt"), dir);
    std::string text = ReadFileBytes(replay);
    EXPECT_NE(text.find("\n@30 down 122\n"), std::string::npos) << "J pressed the punch";
    EXPECT_EQ(text.find("\n@90 down 122\n"), std::string::npos) << "Z punches no more";
    EXPECT_NE(text.find("saved plain string KeyBindings"), std::string::npos);
    Ran played = Replay(replay, dir);
    EXPECT_NE(played.output.find("replay matches"), std::string::npos) << played.output;

    // Settings, CONTROLS, Punch's key, then X (Kick's: they swap) and RESET, all by keyboard.
    TempDir panelDir;
    // Every daily reward taken, so none comes up over the menu.
    SavePlain(panelDir.File("recorded"), {{"datetime", "1"}, {"day", "7"}});
    std::string script;
    const std::pair<int, const char*> keys[] = {
        {120, "Return"}, {130, "Up"},     {140, "Up"},     {150, "Up"},   {160, "Left"},  {170, "Left"},
        {180, "Left"},   {190, "Left"},   {200, "Return"}, {215, "Up"},   {225, "Right"}, {235, "Right"},
        {245, "Up"},     {255, "Return"}, {270, "Down"},   {280, "Down"}, {290, "Down"},  {300, "Down"},
        {310, "Left"},   {320, "Left"},   {330, "Return"}, {360, "X"}};
    for (const auto& [frame, key] : keys) {
        script += "@" + std::to_string(frame) + " keyboard tap " + key + "\n";
    }
    WriteFileBytes(panelDir.File("panel.txt"), script);
    replay = Record("--scene Level --frames 400 --now 2027-01-01T12:00 --input " + panelDir.File("panel.txt"),
                    panelDir);
    EXPECT_NE(ReadFileBytes(replay).find("\n@360 capture key 120\n"), std::string::npos);
    ASSERT_TRUE(engine::Preferences::Open(panelDir.File("recorded")));
    const std::string bound = engine::PlayerPrefs::GetString("KeyBindings");
    engine::Preferences::Close();
    EXPECT_NE(bound.find(R"("Punch":"X","Kick":"Z")"), std::string::npos) << bound;
    played = Replay(replay, panelDir);
    EXPECT_NE(played.output.find("replay matches"), std::string::npos) << played.output;
}

TEST(Replay, AnAlteredReplayDivergesAtTheFrameOfTheChange) {
    TempDir dir;
    const std::string replay =
        Record("--scene Sparring --frames 1020 --seed 3" + Demo("sparring_combo.txt"), dir);
    std::string text = ReadFileBytes(replay);
    // The first punch after frame 150 becomes a kick.
    std::smatch punch;
    const std::regex firstLatePunch(R"(\n@(1[5-9][0-9]|[2-9][0-9][0-9]) down 122\n)");
    ASSERT_TRUE(std::regex_search(text, punch, firstLatePunch));
    const std::string frame = punch[1].str();
    text.replace(static_cast<size_t>(punch.position(0)), static_cast<size_t>(punch.length(0)),
                 "\n@" + frame + " down 120\n");
    WriteFileBytes(replay, text);
    const Ran played = Replay(replay, dir);
    EXPECT_EQ(played.exitCode, 1) << played.output;
    EXPECT_NE(played.output.find("replay diverged at frame " + frame + "\n"), std::string::npos)
        << played.output;
}

TEST(Replay, ABadReplayIsRefusedWithExitCodeTwo) {
    TempDir dir;
    const std::string replay = Record("--scene BreakYard --frames 120" + Demo("break_yard.txt"), dir);
    const std::string good = ReadFileBytes(replay);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {good.substr(0, good.size() / 2), "cut short"},
        {replaced("\nversion 0.1\n", "\nversion 0.0\n"), "recorded by version 0.0 of the game"},
        {std::regex_replace(good, std::regex("\ncontent [0-9a-f]+\n"), "\ncontent 0123456789abcdef\n"),
         "recorded with other content"},
        {replaced("\nscene BreakYard\n", "\nscene Nowhere\n"), "no scene named 'Nowhere'"},
        {replaced("\nseed 0\n", "\nseed 0\nlevel 5000\n"), "--level needs a level from 1 to 999"},
        {replaced("\nseed 0\n", "\nseed 0\nspeed 2\n"), "unknown line 'speed'"},
        {replaced("\nseed 0\n", "\nseed 0\nsaved obscured string OC x\n"), "saved value"},
        {replaced(" digest ", " digest x"), "16 hexadecimal digits"},
        {replaced("\nfull-digest-every 60\n", "\nfull-digest-every -1\n"), "is not a number of frames"},
    };
    for (const Case& c : cases) {
        WriteFileBytes(replay, c.text);
        const Ran played = Replay(replay, dir);
        EXPECT_EQ(played.exitCode, 2) << c.message << "\n" << played.output;
        EXPECT_NE(played.output.find(c.message), std::string::npos) << played.output;
    }
    const Ran missing = Replay(dir.File("none.replay"), dir);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot read the replay"), std::string::npos) << missing.output;
}

// The menu reads the clock for its daily reward, ten seconds in (after the splash).
TEST(Replay, ARunWithoutAFixedClockReplaysTheReadingsItMade) {
    TempDir dir;
    const std::string replay = Record("--autoplay --frames 660", dir);
    std::string text = ReadFileBytes(replay);
    EXPECT_EQ(text.find("\nnow "), std::string::npos);
    std::smatch reading;
    ASSERT_TRUE(std::regex_search(text, reading, std::regex(R"(\n@[0-9]+ clock ([-0-9T:]+)\n)"))) << text;
    const Ran played = Replay(replay, dir);
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("replay matches"), std::string::npos) << played.output;

    text.replace(static_cast<size_t>(reading.position(1)), static_cast<size_t>(reading.length(1)), "someday");
    WriteFileBytes(replay, text);
    const Ran refused = Replay(replay, dir);
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("is no date and time: 'someday'"), std::string::npos) << refused.output;
}

// --keep-replay takes the path a windowed game takes unasked.
TEST(Replay, TheDataFolderKeepsTheLastTenRunsAndTheyPlayBack) {
    TempDir dir;
    const std::string data = dir.File("data");
    const std::string folder = data + "/replays";
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    for (int n = 1; n <= 10; ++n) {
        WriteFileBytes(folder + "/fight-" + std::to_string(n) + ".replay", "older run\n");
    }
    // A run that never finished its replay, and a file the game does not own.
    WriteFileBytes(folder + "/fight-4.replay.part", "cut\n");
    WriteFileBytes(folder + "/notes.txt", "mine\n");
    for (int run = 0; run < 2; ++run) {
        const Ran ran = RunGame(
            "--scene Arena --frames 90 --keep-replay --data-dir " + data + Demo("arena_walk_jump.txt"), dir);
        ASSERT_EQ(ran.exitCode, 0) << ran.output;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"notes.txt"};
    for (int n = 3; n <= 12; ++n) {
        expected.push_back("fight-" + std::to_string(n) + ".replay");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    const std::string newest = folder + "/fight-12.replay";
    // Only the end has a full digest, so that recording costs a window's frame next to nothing.
    EXPECT_NE(ReadFileBytes(newest).find("\nfull-digest-every 0\n"), std::string::npos);
    const Ran played = Replay(newest, dir);
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("replay matches"), std::string::npos) << played.output;
}

// A window draws the HUD's portraits and the skill panel's preview into textures and a headless run
// has no renderer, nor a window's size; what the game holds must not tell the two apart, so the replay
// a window keeps plays headless to the same end.
TEST(Replay, TheReplayAWindowKeepsPlaysHeadlessToTheSameEnd) {
    TempDir dir;
    WriteFileBytes(dir.File("skills.txt"), "@100 tap Down\n@110 tap Down\n@140 tap Return\n");
    const std::string runs[] = {
        // Five seconds of level 1: the hero's portrait from the start, the first enemy's once he is hit.
        "--level 1 --autoplay --frames 300",
        // The menu's skill panel opened by the keyboard, its preview playing.
        "--scene Level --frames 200 --input " + dir.File("skills.txt"),
        // A window of another shape: the replay lays out on the screen it was recorded on.
        "--level 1 --autoplay --frames 200 --size 1600x720",
    };
    for (size_t run = 0; run < std::size(runs); ++run) {
        SCOPED_TRACE(runs[run]);
        const std::string data = dir.File("window" + std::to_string(run));
        const Ran windowed = RunGame(runs[run] + " --data-dir " + data, dir, KA_GAME_BINARY, "");
        ASSERT_EQ(windowed.exitCode, 0) << windowed.output;
        ASSERT_EQ(windowed.output.find("no window"), std::string::npos)
            << "a window opened: " << windowed.output;
        const Ran played = Replay(data + "/replays/fight-1.replay", dir);
        EXPECT_EQ(played.exitCode, 0) << played.output;
        EXPECT_NE(played.output.find("replay matches"), std::string::npos) << played.output;
    }
}

// A window resized during its run (or switched to full screen) writes the screen's new size at the frame
// it came: headless the replay lays out on it from there. Here a run on a wide screen, its replay told
// to start on the default one and widen at once, plays the same; without the line it does not.
TEST(Replay, AScreenLineReshapesTheScreenAsTheRecordedWindowDid) {
    TempDir dir;
    const std::string replay = Record("--level 1 --autoplay --frames 200 --size 1600x720", dir);
    const std::string wide = ReadFileBytes(replay);
    const std::string header = "\nsize 1600x720\n";
    ASSERT_NE(wide.find(header), std::string::npos);
    std::string narrow = wide;
    narrow.replace(narrow.find(header), header.size(), "\nsize 1280x720\n");
    WriteFileBytes(replay, narrow);
    EXPECT_EQ(Replay(replay, dir).exitCode, 1) << "laid out on the narrow screen";
    const size_t first = narrow.find("\n@0 ");
    ASSERT_NE(first, std::string::npos);
    narrow.insert(first, "\n@0 screen 1600 720");
    WriteFileBytes(replay, narrow);
    const Ran played = Replay(replay, dir);
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("replay matches"), std::string::npos) << played.output;
}

// The recording's side: the screen a run starts on is its size line, and each change of it a screen line
// at the frame it came.
TEST(Replay, ARecordingWritesTheScreensSizeAndEachChange) {
    TempDir dir;
    app::Options options;
    options.recordFile = dir.File("screens.replay");
    engine::Screen::SetSize(1280, 720);
    app::RunClock clock;
    auto recorder = app::ReplayRecorder::Open(options, "0123456789abcdef", clock, 0);
    ASSERT_TRUE(recorder) << recorder.GetError().message;
    engine::World world;
    world.AddSystem<engine::InputSystem>();
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}, {1920, 1080}, {1280, 720}};
    for (int frame = 0; frame < static_cast<int>(std::size(sizes)); ++frame) {
        engine::Screen::SetSize(sizes[frame].first, sizes[frame].second);
        (*recorder)->AfterFrame(world, frame, 1.0f / 60);
    }
    ASSERT_TRUE((*recorder)->Finish(world, static_cast<int>(std::size(sizes))));
    recorder->reset();
    engine::Screen::SetSize(1280, 720);
    const std::string text = ReadFileBytes(options.recordFile);
    EXPECT_NE(text.find("\nsize 1280x720\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" screen "), text.find("\n@1 screen 1920 1080\n") + 3) << text;
    EXPECT_NE(text.find("\n@3 screen 1280 720\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("@2 screen"), std::string::npos) << "no change, no line";
}

TEST(Replay, TheRunComesFromTheReplayAlone) {
    TempDir dir;
    const Ran refused = RunGame("--replay x.replay --seed 3", dir);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.output.find("cannot be combined with --seed"), std::string::npos) << refused.output;
}

} // namespace
