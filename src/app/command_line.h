#pragma once

#include "engine/core/error.h"
#include "engine/platform/local_clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The roster's hero ids run 0 to HeroCount - 1.
constexpr int HeroCount = 5;
constexpr int LastLevel = 999;

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<int> frames;
    uint64_t seed = 0;
    std::string scene;
    std::string inputFile;
    std::string dumpStateFile;
    int dumpEvery = 0;
    std::string dataDir;
    std::string contentDir;
    std::string screenshotFile;
    std::optional<int> screenshotAt;
    // With --screenshot DIR: a picture every N frames, DIR/frame-00042.png.
    int screenshotEvery = 0;
    // Window (and screenshot) size in pixels; checks the layout at other aspect ratios.
    int width = 1280;
    int height = 720;
    // A bot plays the hero through the input layer.
    bool autoplay = false;
    // The bot leaves the hero's skills unused.
    bool noSkills = false;
    // The bot plays the fight through the on-screen controls, as a finger would.
    bool botTouch = false;
    bool controlsPrompts = false;
    // The fight report written at exit.
    std::string reportFile;
    // Re-levels every enemy that carries a leveller (0..100 are the tuned levels).
    std::optional<int> enemyLevel;
    // Starts the "Level" scene at this level (1..999) with this hero and difficulty, as the menu's play
    // action does; the difficulty is saved as the menu saves it.
    std::optional<int> level;
    int hero = 0;
    // --hero was given: with --scene it picks the hero of a scene that offers one (SkillYard).
    bool heroChosen = false;
    std::optional<int> difficulty;
    // The bot plays this many levels in a row from the Level scene's menu, shopping in between.
    std::optional<int> campaign;
    // Measurement: a window draws as fast as it can, without the 60 frames per second hold or vsync.
    bool uncapped = false;
    // The 3D pass at this fixed share of the screen's resolution (0.5..1) instead of the Graphics
    // setting; headless runs draw at 1 unless it is given.
    std::optional<float> renderScale;
    // Measurement: each frame's wall time in microseconds, one a line.
    std::string frameTimesFile;
    // --ads simulated: the ad front starts the simulated network on its built-in texts.
    bool simulatedAds = false;
    // --now: the local date and time the whole run sees (daily reward, notification schedule).
    std::optional<engine::LocalDateTime> now;
    // --record: the replay of this run is written here.
    std::string recordFile;
    // --replay: plays this replay back (its header gives the run) and compares the world's digests.
    std::string replayFile;
    // --keep-replay: the run's replay joins the last ones kept in the data folder, as a window's does.
    bool keepReplay = false;
};

// Parses the arguments after the program name; a bad command line is a BadInput error saying why.
engine::Result<Options> ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

} // namespace app
