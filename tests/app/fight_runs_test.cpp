// Scripted and autoplayed fights through the real binary, read back from the state dump and the report.
#include "support/game_binary.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

using testing_support::TempDir;

namespace {

using testing_support::ReadFileBytes;
using testing_support::RunGame;

struct FighterSnapshot {
    int frame = 0;
    int state = 0;
    float health = 0;
    int comboInd = 0;
    bool active = true;
};

// The named top object's fighter fields in every line of a --dump-every file.
std::vector<FighterSnapshot> Track(const std::string& dumpLines, const std::string& name) {
    std::vector<FighterSnapshot> track;
    std::istringstream lines(dumpLines);
    std::string line;
    while (std::getline(lines, line)) {
        const auto frame = nlohmann::json::parse(line);
        for (const auto& object : frame["objects"]) {
            if (object["name"] != name) {
                continue;
            }
            for (const auto& component : object["components"]) {
                if (component["type"] == "CharacterControl") {
                    const auto& f = component["fields"];
                    track.push_back({frame["frame"].get<int>(), f["_state"].get<int>(),
                                     f["_currentHealth"].get<float>(), f["_comboInd"].get<int>(),
                                     object["active"].get<bool>()});
                }
            }
        }
    }
    return track;
}

enum State { IDLE = 0, HIT = 3, KNOCKINGDOWN = 4, KNOCKDOWN = 5, STANDINGUP = 6, DEATH = 13 };

// The sparring demo: a three-punch chain knocks Dummy down, a three-kick chain knocks him down again, and
// two more kicks finish him once he is up; then he flickers away. The same run twice is the same to the
// byte.
TEST(FightRuns, TheSparringComboKnocksDummyDownAndKillsHimAfterHeGetsUp) {
    TempDir dir;
    const std::string input = std::string(KA_CONTENT_DIR) + "/demo/sparring_combo.txt";
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        const std::string dump = dir.File("sparring" + std::to_string(run) + ".jsonl");
        ASSERT_EQ(RunGame("--headless --scene Sparring --frames 1020 --seed 3 --input " + input +
                          " --dump-every 3 --dump-state " + dump + " --data-dir " + dir.Path()),
                  0);
        dumps[run] = ReadFileBytes(dump);
    }
    ASSERT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);

    const auto dummy = Track(dumps[0], "Dummy");
    const auto strand = Track(dumps[0], "Strand");
    ASSERT_EQ(dummy.size(), strand.size());
    // The order of what happens to Dummy, each phase once: hit, hit, knocked down, lying, getting up,
    // idle; hit, hit, knocked down again, up; hit ... dead.
    std::vector<int> phases;
    int maxCombo = 0;
    for (size_t i = 0; i < dummy.size(); ++i) {
        if (phases.empty() || phases.back() != dummy[i].state) {
            phases.push_back(dummy[i].state);
        }
        if (dummy[i].frame < 300) {
            maxCombo = std::max(maxCombo, strand[i].comboInd);
        }
        EXPECT_GE(dummy[i].health, 0);
    }
    const std::vector<int> expected = {IDLE,       HIT,  IDLE, HIT,  IDLE, KNOCKINGDOWN, KNOCKDOWN,
                                       STANDINGUP, IDLE, HIT,  IDLE, HIT,  KNOCKINGDOWN, KNOCKDOWN,
                                       STANDINGUP, IDLE, HIT,  IDLE, DEATH};
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(maxCombo, 3) << "three blows of one chain";
    EXPECT_FLOAT_EQ(dummy.back().health, 0);
    EXPECT_FALSE(dummy.back().active) << "the dead flicker away";
    EXPECT_FLOAT_EQ(strand.back().health, 25);
}

// Autoplayed Brawl: one seed is one fight, to the byte, in the dump and the report; another seed is
// another fight. A run without --frames lasts until two seconds after the fight is decided.
TEST(FightRuns, AutoplayedBrawlsReplayBySeedAndEndOnceDecided) {
    TempDir dir;
    auto run = [&](const std::string& name, int seed) {
        const std::string stem = dir.File(name);
        EXPECT_EQ(RunGame("--headless --scene Brawl --autoplay --seed " + std::to_string(seed) +
                          " --data-dir " + dir.Path() + " --report " + stem + ".report.json --dump-state " +
                          stem + ".dump.json"),
                  0);
        return std::make_pair(ReadFileBytes(stem + ".dump.json"), ReadFileBytes(stem + ".report.json"));
    };
    const auto first = run("a", 7);
    const auto second = run("b", 7);
    const auto other = run("c", 8);
    ASSERT_FALSE(first.first.empty());
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_NE(first.second, other.second);

    const auto report = nlohmann::json::parse(first.second);
    ASSERT_FALSE(report["decided_at_frame"].is_null());
    EXPECT_EQ(report["frames"].get<int>(), report["decided_at_frame"].get<int>() + 120);
    EXPECT_TRUE(report["winner"] == "player" || report["winner"] == "enemies");
    EXPECT_EQ(report["scene"], "Brawl");
    ASSERT_EQ(report["fighters"].size(), 5u);
    int enemies = 0;
    for (const auto& fighter : report["fighters"]) {
        enemies += fighter["team"] == "enemy";
        EXPECT_GE(fighter["health"].get<float>(), 0);
        EXPECT_LE(fighter["health"].get<float>(), fighter["max_health"].get<float>());
        EXPECT_EQ(fighter["state"] == "DEATH", !fighter["dead_at_frame"].is_null()) << fighter["path"];
    }
    EXPECT_EQ(enemies, 4);
    const auto& hero = *std::find_if(report["fighters"].begin(), report["fighters"].end(),
                                     [](const auto& f) { return f["team"] == "player"; });
    EXPECT_EQ(hero["template"], "Fighters/Strand");
    EXPECT_GT(hero["hits_dealt"].get<int>(), 0) << "the bot fights";
}

// Autoplayed levels go through the screens the way a player keen to go on does: a hero who goes down
// is revived by a video (the simulated rewarded video plays to its end) and the level is finished; a
// won level's reward is doubled by a video and the next level follows by itself. The run ends two
// seconds after the next level started.
TEST(FightRuns, AutoplayedLevelsGoThroughReviveAndDoubleVideosToTheNextLevel) {
    struct Case {
        const char* name;
        const char* arguments;
        bool revived;
        int level;
    };
    const Case cases[] = {
        // Without skills: the web shooter's skills win this one at the first go.
        {"lost, revived by video, finished", "--level 8 --difficulty 3 --seed 1 --no-skills", true, 8},
        {"won at the first go", "--level 1 --difficulty 0 --seed 3", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string report = dir.File("report.json");
        ASSERT_EQ(RunGame(std::string("--headless --autoplay --ads simulated ") + c.arguments +
                          " --data-dir " + dir.Path() + " --report " + report),
                  0);
        const auto json = nlohmann::json::parse(ReadFileBytes(report));
        const auto& level = json["level"];
        EXPECT_EQ(level["level"], c.level);
        EXPECT_EQ(level["outcome"], "completed");
        EXPECT_EQ(json["winner"], "player");
        EXPECT_EQ(level["revives"].get<int>() > 0, c.revived) << level["revives"];
        EXPECT_EQ(level["double_video"], true);
        EXPECT_EQ(level["next_level"], c.level + 1);
        EXPECT_GT(json["frames"].get<int>(), json["decided_at_frame"].get<int>() + 60 * 10)
            << "the video and the 2.5 s wait come after the decision";
        // The fighters are the finished level's, not the next level's fresh ones.
        int enemies = 0;
        for (const auto& fighter : json["fighters"]) {
            if (fighter["team"] == "enemy") {
                ++enemies;
                EXPECT_FALSE(fighter["dead_at_frame"].is_null()) << fighter["path"];
            } else {
                EXPECT_GT(fighter["hits_dealt"].get<int>(), 0) << "a fresh hero has dealt none";
            }
        }
        EXPECT_GT(enemies, 0);
    }
}

// The given component's fields of every object of a state dump, children included.
void CollectComponents(const nlohmann::json& objects, const std::string& type,
                       std::vector<nlohmann::json>& out) {
    for (const auto& object : objects) {
        for (const auto& component : object["components"]) {
            if (component["type"] == type) {
                out.push_back(component["fields"]);
            }
        }
        if (object.contains("children")) {
            CollectComponents(object["children"], type, out);
        }
    }
}

// The level design creates its enemies well after the scene loads: the forced skill level reaches them.
TEST(FightRuns, TheEnemyLevelReachesEveryEnemyTheLevelCreates) {
    struct Case {
        int level;
        int ordinaryEskiv, bossEskiv;
    };
    for (const Case c : {Case{0, 10, 30}, Case{100, 25, 60}}) {
        SCOPED_TRACE(c.level);
        TempDir dir;
        const std::string dump = dir.File("state.json");
        ASSERT_EQ(RunGame("--headless --level 6 --frames 60 --enemy-level " + std::to_string(c.level) +
                          " --data-dir " + dir.Path() + " --dump-state " + dump),
                  0);
        std::vector<nlohmann::json> enemies;
        CollectComponents(nlohmann::json::parse(ReadFileBytes(dump))["objects"], "EnemyControl", enemies);
        ASSERT_GT(enemies.size(), 5u);
        for (const auto& enemy : enemies) {
            EXPECT_EQ(enemy["_eskivFreq"], enemy["_boss"].get<bool>() ? c.bossEskiv : c.ordinaryEskiv);
        }
    }
}

TEST(FightRuns, AReportThatCannotBeWrittenIsRefusedBeforeTheRun) {
    TempDir dir;
    EXPECT_EQ(RunGame("--headless --scene Brawl --frames 5 --data-dir " + dir.Path() + " --report " +
                      dir.Path() + "/no/such/folder/r.json"),
              2);
}

} // namespace
