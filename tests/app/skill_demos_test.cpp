// The web shooter's skill demos replayed through the game binary in the skill yard, read back from
// the state dumps it writes every ten frames.
#include "support/game_binary.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Each skill demo is run through the game binary once, and the dump it leaves is cut down to one
// snapshot per line, holding the hero, the web wrap and the thugs. The parameterized test hands
// the whole run to the check paired with that demo. Checks mostly compare the first snapshot with
// the last, and count snapshots where a state has to last for a while. Thugs are told apart only
// by their index, so the dump has to list them in a steady order.
struct Snapshot {
    json hero;
    // Stays a null json when a dump line has no top-level object named WebWrap.
    json wrap;
    // The yard's thugs in the order they were placed: near, far, behind, off screen, lying.
    std::vector<json> thugs;
};

// Reads the first CharacterControl component, and gives -1 for an object that has none.
float Health(const json& object) {
    for (const json& component : object["components"]) {
        if (component["type"] == "CharacterControl") {
            return component["fields"]["_currentHealth"].get<float>();
        }
    }
    return -1;
}

float Z(const json& object) {
    return object["position"][2].get<float>();
}

// Searches depth first below the object and never tests the object itself. A missing "children"
// key counts as an empty list, which ends the recursion at a leaf.
bool HasDescendant(const json& object, const std::string& name) {
    for (const json& child : object.value("children", json::array())) {
        if (child["name"] == name || HasDescendant(child, name)) {
            return true;
        }
    }
    return false;
}

std::vector<Snapshot> RunDemo(const std::string& demo, const std::string& dir) {
    const std::string dump = dir + "/" + demo + ".jsonl";
    // An EXPECT rather than an ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failed run the test still goes on to its own size checks.
    EXPECT_EQ(testing_support::RunGame("--headless --scene SkillYard --frames 200 --input " +
                                       std::string(KA_CONTENT_DIR) + "/demo/" + demo +
                                       " --dump-every 10 --dump-state " + dump + " --data-dir " + dir),
              0)
        << demo;
    std::vector<Snapshot> snapshots;
    for (json& document : testing_support::ReadDumpLines(dump)) {
        Snapshot snapshot;
        // Only top-level objects are sorted here; a thug parented under the hero is reached
        // through the hero's children instead. Each object is moved out of the document, so
        // nothing may read it after its branch.
        for (json& object : document["objects"]) {
            if (object["name"] == "Strand") {
                snapshot.hero = std::move(object);
            } else if (object["name"] == "WebWrap") {
                snapshot.wrap = std::move(object);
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
    // Gets the run in dump order, front earliest and back latest.
    std::function<void(const std::vector<Snapshot>&)> check;
};

class SkillDemo : public ::testing::TestWithParam<DemoCase> {};

TEST_P(SkillDemo, Replays) {
    testing_support::TempDir dir;
    const std::vector<Snapshot> run = RunDemo(GetParam().demo, dir.Path());
    // 200 frames dumped every ten give about twenty snapshots, so ten leaves slack. This has to
    // come before the next line, since back() on an empty vector is undefined.
    ASSERT_GE(run.size(), 10u);
    // The checks index thugs up to 4, so all five must be at the top level again by the end.
    ASSERT_EQ(run.back().thugs.size(), 5u);
    GetParam().check(run);
}

INSTANTIATE_TEST_SUITE_P(
    Yard, SkillDemo,
    ::testing::Values(DemoCase{"skill_web_pull.txt",
                               [](const std::vector<Snapshot>& run) {
                                   // Pulled beside the far thug and struck him; nobody else was touched.
                                   const Snapshot& end = run.back();
                                   EXPECT_NEAR(Z(end.hero), 3.5f, 0.5f);
                                   EXPECT_LT(Health(end.thugs[1]), Health(run.front().thugs[1]));
                                   // Every index but 1, the far thug who was struck.
                                   for (size_t other : {0u, 2u, 3u, 4u}) {
                                       EXPECT_EQ(Health(end.thugs[other]), Health(run.front().thugs[other]))
                                           << other;
                                   }
                               }},
                      DemoCase{"skill_web_shots.txt",
                               [](const std::vector<Snapshot>& run) {
                                   // The near thug was wrapped for a while, and lost no health to the shots.
                                   int wrapped = 0;
                                   for (const Snapshot& snapshot : run) {
                                       if (snapshot.wrap["active"] == true) {
                                           ++wrapped;
                                           EXPECT_NEAR(Z(snapshot.wrap), Z(snapshot.thugs[0]), 0.5f);
                                       }
                                   }
                                   // Ten snapshots taken ten frames apart span at least 90 frames
                                   // from the first to the last.
                                   EXPECT_GE(wrapped, 10) << "about two seconds";
                                   EXPECT_EQ(run.back().wrap["active"], false);
                                   EXPECT_EQ(Health(run.back().thugs[0]), Health(run.front().thugs[0]));
                               }},
                      DemoCase{"skill_web_swing.txt",
                               [](const std::vector<Snapshot>& run) {
                                   // The sweep ahead of him struck the near thug, not the one behind.
                                   const Snapshot& end = run.back();
                                   EXPECT_LT(Health(end.thugs[0]), Health(run.front().thugs[0]));
                                   EXPECT_EQ(Health(end.thugs[2]), Health(run.front().thugs[2]));
                                   EXPECT_NEAR(Z(end.hero), 0, 0.2f);
                               }},
                      DemoCase{"skill_web_spin.txt",
                               [](const std::vector<Snapshot>& run) {
                                   // The near thug was spun (a child of the hero's pivot for a while), then
                                   // thrown and hurt.
                                   int spun = 0;
                                   // Asks the hero's subtree and not thugs, whose indices shift
                                   // while a thug is missing from the top level.
                                   for (const Snapshot& snapshot : run) {
                                       spun += HasDescendant(snapshot.hero, "ThugLight") ? 1 : 0;
                                   }
                                   EXPECT_GE(spun, 4);
                                   EXPECT_LT(Health(run.back().thugs[0]), Health(run.front().thugs[0]));
                                   // He must have been let go by the last snapshot.
                                   EXPECT_FALSE(HasDescendant(run.back().hero, "ThugLight"));
                               }}),
    [](const ::testing::TestParamInfo<DemoCase>& info) {
        std::string name = info.param.demo;
        // Drops the ten characters of "skill_web_" and the extension, as test names may not
        // contain a dot: in "skill_web_pull.txt" the dot is at 14, so four characters are kept,
        // "pull". A demo with another prefix would need a different offset.
        return name.substr(10, name.find('.') - 10);
    });

} // namespace
