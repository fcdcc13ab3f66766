// The way in for a new player, through the real binary: the splash, the menu, Play and the fight.
#include "support/game_binary.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using testing_support::TempDir;

namespace {

using testing_support::ReadFileBytes;
using testing_support::RunGame;

// No --scene is given, so the run begins where the game itself does. The dumps show which scenes
// it passed through, the log shows the button press and the report shows the fight.
TEST(FrontDoorRun, TheGameStartsOnTheSplashAndTheBotGoesThroughTheMenuIntoTheFight) {
    TempDir dir;
    const std::string dumps = dir.Path() + "/dumps.jsonl";
    const std::string report = dir.Path() + "/report.json";
    ASSERT_EQ(RunGame("--headless --autoplay --ads simulated --frames 1500 --dump-every 300 --data-dir " +
                      dir.Path() + " --dump-state " + dumps + " --report " + report),
              0);
    std::vector<std::string> scenes;
    std::istringstream lines(ReadFileBytes(dumps));
    // Each dump is a JSON document on a line of its own, so the file is parsed line by line and
    // not as a whole.
    for (std::string line; std::getline(lines, line);) {
        scenes.push_back(nlohmann::json::parse(line)["scene"].get<std::string>());
    }
    // Frames 300 and 600 still show the splash (the menu comes ten seconds in); the Level scene's menu
    // follows.
    ASSERT_GE(scenes.size(), 4u);
    // Only the first and last dumps are pinned, which leaves the exact frame of the scene change
    // free.
    EXPECT_EQ(scenes[0], "Splash");
    EXPECT_EQ(scenes.back(), "Level");
    const std::string log = ReadFileBytes(dir.Path() + "/knuckle-alley.log");
    EXPECT_NE(log.find("MAX_SDK_ShowIntertitial = menu_button_play"), std::string::npos)
        << "Play was pressed";
    const nlohmann::json fight = nlohmann::json::parse(ReadFileBytes(report));
    // This goes before the lookups inside the level, which need an object; a run that never
    // reached a level fails here and prints its report.
    ASSERT_TRUE(fight["level"].is_object()) << fight.dump();
    EXPECT_EQ(fight["level"]["level"], 1);
    int dealt = 0;
    for (const auto& fighter : fight["fighters"]) {
        if (fighter["team"] == "player") {
            dealt += fighter["hits_dealt"].get<int>();
        }
    }
    EXPECT_GT(dealt, 0) << "the hero fights";
}

TEST(FrontDoorRun, AScriptedTripToTheBackgroundAtHalfPastEightSchedulesAndReturningCancelsAll) {
    TempDir dir;
    const std::string script = dir.Path() + "/away.txt";
    // The unnamed stream is destroyed at the end of this statement, so the script is written out
    // and closed before the game opens it.
    std::ofstream(script) << "@30 background\n@40 foreground\n";
    ASSERT_EQ(RunGame("--headless --scene Splash --frames 60 --now 2027-03-05T08:30 --input " + script +
                      " --data-dir " + dir.Path()),
              0);
    const std::string log = ReadFileBytes(dir.Path() + "/knuckle-alley.log");
    EXPECT_NE(log.find("notifications: 29 scheduled at 2027-03-05T08:30:00"), std::string::npos) << log;
    // 12628 s is 3 h 30 min (12600 s) and 28 s, counted from the 08:30:00 that --now sets; without
    // a fixed clock the delay would differ with each run.
    EXPECT_NE(log.find(" in 12628 s, \"d0\": Knuckle Alley: "), std::string::npos)
        << "today's noon, 12:00:28";
    // The count equals the number scheduled above, so the return to the foreground leaves none of
    // them pending.
    EXPECT_NE(log.find("Cancel Noti - Count 29"), std::string::npos);
}

} // namespace
