// The player's touch layout in a fight of the real binary: a scripted finger on the moved punch
// button punches, and one where the button used to be does not; the hero bot's fingers find the
// moved controls and win a fight with them, and the fight replays from its pointers alone.
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences.h"
#include "support/game_binary.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {

using testing_support::RunGame;
using testing_support::TempDir;

constexpr int Attack = 7; // the fighter state of a punch

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// The fields of component `type` on the first object (depth first) that `match` accepts.
template <typename Match>
const nlohmann::json* FindFields(const nlohmann::json& objects, const std::string& type, const Match& match) {
    for (const auto& object : objects) {
        if (match(object)) {
            for (const auto& component : object["components"]) {
                if (component["type"] == type) {
                    return &component["fields"];
                }
            }
        }
        if (object.contains("children")) {
            if (const nlohmann::json* found = FindFields(object["children"], type, match)) {
                return found;
            }
        }
    }
    return nullptr;
}

// A Brawl of 30 frames on the saved layout, with a finger down at frame 20 on `at` (screen
// pixels of the 1280×720 run) and up at frame 24; its final state dump.
nlohmann::json FightWithFingerAt(const TempDir& dir, const std::string& at) {
    std::ofstream(dir.File("finger.txt"))
        << "@20 pointer 3 down " << at << "\n@24 pointer 3 up " << at << "\n";
    EXPECT_EQ(RunGame("--headless --scene Brawl --frames 30 --data-dir " + dir.Path() + " --input " +
                      dir.File("finger.txt") + " --dump-state " + dir.File("dump.json")),
              0);
    return ReadJson(dir.File("dump.json"));
}

// Matches the object at `path`.
auto Named(const char* path) {
    return [path](const nlohmann::json& object) { return object["path"] == path; };
}

int HeroState(const nlohmann::json& dump) {
    const nlohmann::json* hero =
        FindFields(dump["objects"], "CharacterControl",
                   [](const nlohmann::json& object) { return object["tag"] == "Player"; });
    return hero != nullptr ? (*hero)["_state"].get<int>() : -1;
}

TEST(TouchLayoutRun, AFingerOnTheMovedPunchButtonPunchesAndOneWhereItWasDoesNot) {
    TempDir dir;
    ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
    // Punch 900 canvas units in from the right edge and 400 up, half as large again: centred at
    // (680, 266.7) on a 1280×720 screen, 150 pixels wide; the controls at half their opacity.
    engine::PlayerPrefs::SetString("TouchLayout_16:9",
                                   R"({"opacity":0.5,"controls":{"Punch":{"x":-900,"y":400,"size":225}}})");
    engine::Preferences::Close();

    const nlohmann::json moved = FightWithFingerAt(dir, "680 266");
    EXPECT_EQ(HeroState(moved), Attack);
    const nlohmann::json* punch =
        FindFields(moved["objects"], "RectTransform", Named("TouchControls/Punch Button"));
    ASSERT_NE(punch, nullptr);
    EXPECT_NEAR((*punch)["anchoredPosition"][0].get<float>(), -900, 0.01f);
    EXPECT_NEAR((*punch)["anchoredPosition"][1].get<float>(), 400, 0.01f);
    const nlohmann::json* group = FindFields(moved["objects"], "CanvasGroup", Named("TouchControls"));
    ASSERT_NE(group, nullptr);
    EXPECT_NEAR((*group)["alpha"].get<float>(), 0.5f, 1e-4f);

    // Where the content has the button (150 canvas units wide at (-330, 110) from the bottom right).
    EXPECT_NE(HeroState(FightWithFingerAt(dir, "1060 73")), Attack);
}

// Every scene of the build list with the fight's on-screen controls lays them out from the saved layout
// (the Level scene once its fight has started).
TEST(TouchLayoutRun, EveryFightSceneLaysItsControlsOutFromTheSavedLayout) {
    TempDir dir;
    ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
    engine::PlayerPrefs::SetString("TouchLayout_16:9",
                                   R"({"controls":{"Punch":{"x":-900,"y":400,"size":150}}})");
    engine::Preferences::Close();
    const std::string scenes = std::string(KA_CONTENT_DIR) + "/scenes/";
    int scenesWithControls = 0;
    const nlohmann::json buildList = ReadJson(scenes + "build.json");
    for (const auto& name : buildList["scenes"]) {
        std::ifstream scene(scenes + name.get<std::string>() + ".json");
        std::stringstream text;
        text << scene.rdbuf();
        if (text.str().find(R"("TouchButton")") == std::string::npos) {
            continue;
        }
        SCOPED_TRACE(name.get<std::string>());
        ++scenesWithControls;
        const std::string run = name == "Level" ? "--level 1" : "--scene " + name.get<std::string>();
        ASSERT_EQ(RunGame("--headless " + run + " --frames 30 --data-dir " + dir.Path() + " --dump-state " +
                          dir.File("dump.json")),
                  0);
        const nlohmann::json dump = ReadJson(dir.File("dump.json"));
        const nlohmann::json* punch =
            FindFields(dump["objects"], "RectTransform", Named("TouchControls/Punch Button"));
        ASSERT_NE(punch, nullptr);
        EXPECT_NEAR((*punch)["anchoredPosition"][0].get<float>(), -900, 0.01f);
        EXPECT_NEAR((*punch)["anchoredPosition"][1].get<float>(), 400, 0.01f);
    }
    EXPECT_GE(scenesWithControls, 8);
}

TEST(TouchLayoutRun, TheTouchBotWinsAFightOnAMovedLayoutThroughItsFingers) {
    TempDir dir;
    ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
    // The stick up in the middle of the left half, punch and kick swapped over to the left of it.
    engine::PlayerPrefs::SetString(
        "TouchLayout_16:9",
        R"({"opacity":1,"controls":{"Joystick":{"x":700,"y":500,"size":420},"Punch":{"x":-900,"y":400,"size":225},"Kick":{"x":-1200,"y":200,"size":150}}})");
    engine::Preferences::Close();
    ASSERT_EQ(RunGame("--headless --scene Brawl --autoplay --bot-touch --seed 7 --data-dir " + dir.Path() +
                      " --report " + dir.File("report.json") + " --record " + dir.File("fight.replay")),
              0);
    const nlohmann::json report = ReadJson(dir.File("report.json"));
    EXPECT_EQ(report["winner"], "player");

    // Only fingers played: the stick's lands on the moved stick, the punch finger on the moved button.
    std::ifstream replay(dir.File("fight.replay"));
    bool stickOnMoved = false, punchOnMoved = false, anyKey = false;
    for (std::string line; std::getline(replay, line);) {
        std::istringstream words(line);
        std::string frame, kind, id, phase;
        float x = 0, y = 0;
        words >> frame >> kind >> id >> phase >> x >> y;
        anyKey = anyKey || (frame.rfind('@', 0) == 0 && (kind == "down" || kind == "up"));
        if (kind == "pointer" && phase == "down") {
            // The stick 420 wide at (700, 500) canvas units: centred at (466.7, 333.3) pixels; punch at (680,
            // 266.7).
            stickOnMoved =
                stickOnMoved || (id == "4300" && std::abs(x - 466.7f) < 2 && std::abs(y - 333.3f) < 2);
            punchOnMoved =
                punchOnMoved || (id == "4301" && std::abs(x - 680) < 2 && std::abs(y - 266.7f) < 2);
        }
    }
    EXPECT_TRUE(stickOnMoved);
    EXPECT_TRUE(punchOnMoved);
    EXPECT_FALSE(anyKey) << "the touch bot presses no keys";
    EXPECT_EQ(RunGame("--replay " + dir.File("fight.replay") + " --data-dir " + dir.File("playback")), 0);
}

} // namespace
