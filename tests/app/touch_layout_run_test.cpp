// The player's touch layout in a fight of the real binary: a scripted finger on the moved punch
// button punches, and one where the button used to be does not.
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
    const auto named = [](const char* path) {
        return [path](const nlohmann::json& object) { return object["path"] == path; };
    };
    const nlohmann::json* punch =
        FindFields(moved["objects"], "RectTransform", named("TouchControls/Punch Button"));
    ASSERT_NE(punch, nullptr);
    EXPECT_NEAR((*punch)["anchoredPosition"][0].get<float>(), -900, 0.01f);
    EXPECT_NEAR((*punch)["anchoredPosition"][1].get<float>(), 400, 0.01f);
    const nlohmann::json* group = FindFields(moved["objects"], "CanvasGroup", named("TouchControls"));
    ASSERT_NE(group, nullptr);
    EXPECT_NEAR((*group)["alpha"].get<float>(), 0.5f, 1e-4f);

    // Where the content has the button (150 canvas units wide at (-330, 110) from the bottom right).
    EXPECT_NE(HeroState(FightWithFingerAt(dir, "1060 73")), Attack);
}

} // namespace
