// Brick's and Bastion's skill demos replayed through the game binary in the skill yard, read back from
// the state dumps it writes every ten frames.
#include "support/game_binary.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Snapshot {
    json hero;
    // The yard's thugs in the order they were placed.
    std::vector<json> thugs;
};

const json* Component(const json& object, const char* type) {
    for (const json& component : object["components"]) {
        if (component["type"] == type) {
            return &component["fields"];
        }
    }
    return nullptr;
}

float Lost(const std::vector<Snapshot>& run, size_t thug) {
    const auto health = [thug](const Snapshot& s) {
        return (*Component(s.thugs.at(thug), "CharacterControl"))["_currentHealth"].get<float>();
    };
    return health(run.front()) - health(run.back());
}

bool Shown(const json& object, const std::string& name) {
    for (const json& child : object.value("children", json::array())) {
        if (child["name"] == name) {
            return child.value("active", true);
        }
    }
    return false;
}

std::vector<Snapshot> RunDemo(const std::string& demo, int hero, const std::string& dir) {
    const std::string dump = dir + "/" + demo + ".jsonl";
    EXPECT_EQ(testing_support::RunGame("--headless --scene SkillYard --hero " + std::to_string(hero) +
                                       " --frames 220 --input " + std::string(KA_CONTENT_DIR) + "/demo/" +
                                       demo + " --dump-every 10 --dump-state " + dump + " --data-dir " + dir),
              0)
        << demo;
    std::vector<Snapshot> snapshots;
    for (json& document : testing_support::ReadDumpLines(dump)) {
        Snapshot snapshot;
        for (json& object : document["objects"]) {
            if (object["tag"] == "Player") {
                snapshot.hero = std::move(object);
            } else if (object["tag"] == "Enemy") {
                snapshot.thugs.push_back(std::move(object));
            }
        }
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

struct DemoCase {
    const char* demo;
    int hero;
    // Whether each thug lost health, in the yard's order.
    std::vector<bool> struck;
    std::function<void(const std::vector<Snapshot>&)> check;
};

class HeroSkillDemo : public ::testing::TestWithParam<DemoCase> {};

TEST_P(HeroSkillDemo, Replays) {
    const DemoCase& c = GetParam();
    testing_support::TempDir dir;
    const std::vector<Snapshot> run = RunDemo(c.demo, c.hero, dir.Path());
    ASSERT_GE(run.size(), 10u);
    ASSERT_EQ(run.back().thugs.size(), c.struck.size());
    for (size_t thug = 0; thug < c.struck.size(); ++thug) {
        EXPECT_EQ(Lost(run, thug) > 0, c.struck[thug]) << "thug " << thug;
    }
    if (c.check) {
        c.check(run);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Yard, HeroSkillDemo,
    ::testing::Values(
        // Brick's thugs: level with him, exactly at the wave's reach, behind, off screen, lying.
        DemoCase{"skill_ground_strike.txt", 4, {true, true, false, false, false}, {}},
        DemoCase{"skill_shock_wave.txt", 4, {true, false, true, false, false}, {}},
        // Bastion's thugs: ahead, behind and nearest standing, far ahead, off screen, lying nearest.
        DemoCase{"skill_hand_shot.txt",
                 1,
                 {false, true, false, false, false},
                 [](const std::vector<Snapshot>& run) {
                     // He turned round to fire at the thug behind him.
                     EXPECT_EQ((*Component(run.back().hero, "CharacterControl"))["_direction"], -1);
                 }},
        DemoCase{"skill_beam.txt",
                 1,
                 {false, true, false, false, false},
                 [](const std::vector<Snapshot>& run) {
                     // Two action frames, two and a half punches each.
                     const float punch = (*Component(run.back().hero, "CharacterControl"))["_punchDamage"];
                     EXPECT_FLOAT_EQ(Lost(run, 1), 2 * 2.5f * punch);
                     bool burning = false;
                     for (const Snapshot& s : run) {
                         burning = burning || Shown(s.hero, "Beam");
                     }
                     EXPECT_TRUE(burning);
                     EXPECT_FALSE(Shown(run.back().hero, "Beam"));
                 }}),
    [](const ::testing::TestParamInfo<DemoCase>& info) {
        std::string name = info.param.demo;
        name = name.substr(6, name.find('.') - 6);
        std::string camel;
        bool upper = true;
        for (char ch : name) {
            if (ch == '_') {
                upper = true;
            } else {
                camel += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
                upper = false;
            }
        }
        return camel;
    });

} // namespace
