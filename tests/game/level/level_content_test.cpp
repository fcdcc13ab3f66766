// The committed levels: what the generator writes from the level table, and loadable by the game.

#include "levelgen/levelgen.h"

#include "fighter_fixture.h"

#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/level/level_design_script.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path Content = KA_CONTENT_DIR;

// Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string, which then shows up as a mismatch.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares both ways: each generated text must equal its committed file, and each file in the
// folder must have been generated, which catches leftovers. The keys carry no extension, so
// "Levels/Level48" stands for resources/Levels/Level48.json.
TEST(LevelContent, CommittedLevelsMatchTheGenerator) {
    const auto files = levelgen::Generate(ReadFile(Content / "source/levels/levels.json"));
    ASSERT_TRUE(files) << files.GetError().message;
    ASSERT_TRUE(files->count("Levels/Level48"));
    EXPECT_FALSE(files->count("Levels/Level49"));
    for (const auto& [path, text] : *files) {
        EXPECT_EQ(ReadFile(Content / "resources" / (path + ".json")), text)
            << path << " is stale: run content/source/levels/regenerate.sh";
    }
    for (const auto& entry : fs::directory_iterator(Content / "resources/Levels")) {
        const std::string path = "Levels/" + entry.path().stem().string();
        EXPECT_TRUE(files->count(path)) << path << " is not made by the level table";
    }
}

// A small level table of light thugs whose waves are `waveLength` long, with these rows.
std::string Table(int waveLength, const std::string& rows) {
    // The rows are pasted in as raw JSON, so callers pass a complete array with its brackets and
    // quotes.
    return R"({"kinds": {"L": "Fighters/ThugLight"}, "bossKinds": [], "depth": 2, "startPoint": 0, "waveLength": )" +
           std::to_string(waveLength) + R"(, "crateSeconds": 5, "streetLength": 50, "levels": )" + rows + "}";
}

TEST(LevelContent, TableFaultsNameTheirRow) {
    struct Case {
        const char* rows;
        const char* fragment;
    };
    // Rows and waves are counted from 1 in the messages. In the last case the waves are 10 long
    // and two enemies stand from 9 on; the second, 1.6 further at 10.6, falls past the end.
    for (const Case c :
         {Case{R"(["1: L2 | "])", "row 1: a wave needs"}, Case{R"(["1: Q2"])", "row 1: bad wave entry 'Q2'"},
          Case{R"(["1: L2", "3: L1"])", "row 2: rows must run"},
          Case{R"(["1: L2 ; w 0:40"])", "bad weapon '0:40'"}, Case{R"(["1: L2 ; zz"])", "unknown option"},
          Case{R"(["1: L2s >0"])", "bad standing place '>0'"},
          Case{R"(["1: L2s >6x"])", "bad standing place"},
          Case{R"(["1: L1 | L2s >9"])", "row 1: wave 2: a standing enemy would wait past the wave's end"}}) {
        const auto files = levelgen::Generate(Table(10, c.rows));
        ASSERT_FALSE(files) << c.rows;
        EXPECT_NE(files.GetError().message.find(c.fragment), std::string::npos) << files.GetError().message;
    }
}

// Where a wave's standing enemies wait: five steps into it unless the row says otherwise, each next
// one a little further.
TEST(LevelContent, StandingEnemiesWaitWhereTheirWaveSays) {
    struct Case {
        const char* row;
        std::vector<double> places;
    };
    // Places are measured along the whole street, not within the wave: with waves 20 long, ">2.5"
    // in the second wave gives 20 + 2.5 = 22.5. Neighbours stand 1.6 apart, hence 5 and 6.6.
    for (const Case& c :
         {Case{"1: L2s", {5.0, 6.6}}, Case{"1: L2s >12", {12.0, 13.6}}, Case{"1: L1 | L1s >2.5", {22.5}}}) {
        const auto files = levelgen::Generate(Table(20, std::string("[\"") + c.row + "\"]"));
        ASSERT_TRUE(files) << files.GetError().message;
        const auto level = nlohmann::json::parse(files->at("Levels/Level1"));
        std::vector<double> places;
        for (const auto& wave : level["root"]["components"][0]["fields"]["_waves"]) {
            // A wave without standing enemies may lack the key altogether, so an empty array
            // stands in for it.
            for (const auto& still : wave.value("stillEnemies", nlohmann::json::array())) {
                places.push_back(still["_position"][2].get<double>());
            }
        }
        // The doubles are compared exactly, so the generator has to write 6.6 without any rounding
        // residue.
        EXPECT_EQ(places, c.places) << c.row;
    }
}

class LevelLoad : public fighter_test::FighterTest {};

TEST_F(LevelLoad, EveryLevelLoadsWithWavesAheadOfItsStart) {
    for (int level = 1; level <= 48; ++level) {
        const std::string path = "Levels/Level" + std::to_string(level);
        const auto* source = engine::Resources::Load<engine::ObjectTemplate>(path);
        ASSERT_NE(source, nullptr) << path;
        engine::GameObject* object = engine::Instantiate(*source);
        const auto* design = object->GetComponent<game::LevelDesignScript>();
        ASSERT_NE(design, nullptr) << path;
        EXPECT_EQ(design->_level, level);
        // Levels 8, 16 and so on up to 48 must carry the flag, and the others must not.
        EXPECT_EQ(design->_specialBossScene, level % 8 == 0) << path;
        EXPECT_FALSE(design->_waves.empty()) << path;
        // Each level is removed before the next one loads, so 48 of them never share the world.
        world->Destroy(object);
        world.Step();
    }
}

} // namespace
