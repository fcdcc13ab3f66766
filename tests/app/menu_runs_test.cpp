// The menu through the real binary: what a level played from it leaves in the save for the next
// start, and a campaign's levels with the shopping between them.
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences.h"
#include "game/data/skill_loadout.h"
#include "support/game_binary.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using testing_support::TempDir;

namespace {

using testing_support::RunGame;

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

const nlohmann::json* FindObject(const nlohmann::json& objects, const std::string& path) {
    for (const auto& object : objects) {
        if (object["path"] == path) {
            return &object;
        }
        if (object.contains("children")) {
            if (const nlohmann::json* found = FindObject(object["children"], path)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The registered fields of the named component on the object at `path` in a state dump.
nlohmann::json Fields(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    if (const nlohmann::json* object = FindObject(dump["objects"], path)) {
        for (const auto& component : (*object)["components"]) {
            if (component["type"] == type) {
                return component["fields"];
            }
        }
    }
    ADD_FAILURE() << "no " << type << " on " << path;
    return {};
}

TEST(MenuRuns, ALevelPlayedFromTheMenuLeavesItsOrangesAndTheNextLevelForTheNextStart) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.Path();
    // The bot taps Play on the menu, wins level 1, doubles the reward and taps Play for level 2.
    ASSERT_EQ(RunGame("--headless --autoplay --ads simulated --scene Level --seed 3" + data + " --report " +
                      dir.File("r.json") + " --dump-state " + dir.File("first.json")),
              0);
    const auto report = ReadJson(dir.File("r.json"));
    ASSERT_EQ(report["level"]["outcome"], "completed");
    ASSERT_EQ(report["level"]["next_level"], 2);
    const int balance =
        Fields(ReadJson(dir.File("first.json")), "GamePlayManager", "GamePlayManager")["_totalOranges"];
    EXPECT_GT(balance, 0);

    // The game quits and starts again on the same data folder: the menu shows what was won.
    ASSERT_EQ(
        RunGame("--headless --scene Level --frames 90" + data + " --dump-state " + dir.File("second.json")),
        0);
    const auto dump = ReadJson(dir.File("second.json"));
    const auto menu = Fields(dump, "MenuManager", "MenuManager");
    EXPECT_EQ(menu["_orangeCount"], balance);
    EXPECT_EQ(menu["_lastLevel"], 2);
    EXPECT_EQ(menu["_level"], 2);
    EXPECT_EQ(Fields(dump, "MainMenu/Balance/Count", "Text")["text"], std::to_string(balance));
    EXPECT_EQ(Fields(dump, "MainMenu/MainButtons/Column/Level", "Text")["text"], "Level 2");
}

TEST(MenuRuns, ACampaignShopsBetweenItsLevelsAndItsBooksAddUp) {
    TempDir dir;
    ASSERT_EQ(RunGame("--headless --campaign 2 --difficulty 0 --ads simulated --seed 1 --data-dir " +
                      dir.Path() + " --report " + dir.File("r.json")),
              0);
    const auto campaign = ReadJson(dir.File("r.json"))["campaign"];
    EXPECT_EQ(campaign["levels_wanted"], 2);
    EXPECT_EQ(campaign["finished"], true);
    const auto& levels = campaign["levels"];
    ASSERT_EQ(levels.size(), 2u);
    int balance = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const auto& level = levels[i];
        EXPECT_EQ(level["level"], static_cast<int>(i) + 1) << "always the highest opened level";
        EXPECT_EQ(level["outcome"], "completed");
        EXPECT_EQ(level["oranges_before"], balance) << "what the last level left, less what was bought";
        EXPECT_GT(level["oranges_earned"].get<int>(), 0);
        EXPECT_EQ(level["oranges_after"].get<int>(), balance + level["oranges_earned"].get<int>());
        int spent = 0;
        for (const auto& bought : level["bought"]) {
            spent += bought["price"].get<int>();
        }
        EXPECT_EQ(level["oranges_spent"], spent);
        EXPECT_LE(spent, level["oranges_after"].get<int>() + level["oranges_rewarded"].get<int>())
            << "never below zero";
        balance = level["oranges_after"].get<int>() - spent + level["oranges_rewarded"].get<int>();
    }
    // The cheapest step of the shown hero, after the first level: Strand's weapon technique at 15.
    ASSERT_FALSE(levels[0]["bought"].empty());
    EXPECT_EQ(levels[0]["bought"][0]["what"], "Strand weapon technique 1");
    EXPECT_EQ(levels[0]["bought"][0]["price"], 15);
    // Then his web spin, once the balance pays its 200 oranges, put into the bar's free fourth place.
    ASSERT_GE(levels[0]["bought"].size(), 2u);
    EXPECT_EQ(levels[0]["bought"][1]["what"], "skill WEB SPIN for Strand");
    EXPECT_EQ(levels[0]["bought"][1]["price"], 200);
    ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
    EXPECT_EQ(
        engine::PlayerPrefs::GetString(game::SkillLoadoutKey(0)),
        R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":1},{"state":1,"position":2},{"state":1,"position":3}]})")
        << "the web spin is equipped at place 3";
    engine::Preferences::Close();
}

} // namespace
