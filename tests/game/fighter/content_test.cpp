/*
 * Checks the game's content on disk together with the code that reads it. One test loads the
 * fighter resources one by one, another rebuilds the clips from their pose tables and compares
 * them with the committed files, and the last plays a recorded input in the real arena scene. That
 * run first records a sample after each frame and then searches the samples in time order, so each
 * landing or jump is looked for only after the event before it.
 */
#include "fighter_fixture.h"

#include "app/registration.h"

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "posetool/pose_table.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fighter_test {
namespace {

namespace fs = std::filesystem;

// Every fighter resource loads: templates (with the controller, clips and skeleton they name), effects,
// props.
TEST_F(FighterTest, EveryFighterResourceLoads) {
    const fs::path resources = fs::path(KA_CONTENT_DIR) / "resources";
    int loaded = 0;
    for (const char* folder : {"Anim", "Fighters", "Props", "items"}) {
        for (const auto& entry : fs::recursive_directory_iterator(resources / folder)) {
            if (entry.path().extension() != ".json") {
                continue;
            }
            // Resources are named by their path below the resources folder, without extension and
            // with forward slashes: resources/Anim/Clips/x.json becomes Anim/Clips/x.
            const std::string path =
                fs::relative(entry.path(), resources).replace_extension().generic_string();
            const auto asset = engine::Resources::TryLoadAny(path);
            // The error is read only when loading failed, since a loaded asset has none. A failure
            // does not stop the loop, so one run reports all broken files.
            EXPECT_TRUE(asset) << path << ": " << (asset ? "" : asset.GetError().ToString());
            ++loaded;
        }
    }
    for (const char* effect :
         {"Shadow", "HitEffect", "DefendEffect", "DustEffectJump", "DustEffectLand", "PowerUpEffect"}) {
        EXPECT_NE(engine::Resources::LoadAny(effect), nullptr) << effect;
    }
    // The minimum count keeps the test from passing when the folders turn out to be empty.
    EXPECT_GT(loaded, 10);
}

// The committed clips are what the pose tool makes of the committed tables (no stale generated content).
TEST_F(FighterTest, GeneratedClipsMatchTheirPoseTables) {
    const fs::path content(KA_CONTENT_DIR);
    int tables = 0;
    for (const auto& entry : fs::directory_iterator(content / "source" / "poses")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++tables;
        const auto table = engine::Resources::ReadJsonFile(entry.path().string());
        // The tables and clips are dereferenced below, so a failed read has to end the test here
        // instead of only being noted.
        ASSERT_TRUE(table) << entry.path();
        const auto clip = posetool::ClipFromPoseTable(*table, nullptr);
        ASSERT_TRUE(clip) << entry.path() << ": " << clip.GetError().ToString();
        const fs::path generated = content / "resources" / "Anim" / "Clips" / entry.path().filename();
        const auto committed = engine::Resources::ReadJsonFile(generated.string());
        ASSERT_TRUE(committed) << generated << " is missing: run content/source/poses/regenerate.sh";
        // The parsed JSON values are compared, not the text, so indentation or the order of keys
        // makes no difference.
        EXPECT_EQ(*committed, *clip) << generated << " is stale: run content/source/poses/regenerate.sh";
    }
    EXPECT_GE(tables, 8);
}

// One frame's outcome, taken after the frame has run.
struct Sample {
    int frame;
    engine::Vec3 position;
    game::AnimStates state;
};

// The arena scene with the demo input: the hero walks off the ledge (AIR), lands, jumps (JUMP) and lands.
TEST_F(FighterTest, ArenaRunWalksOffTheLedgeAndJumps) {
    std::ifstream file(std::string(KA_CONTENT_DIR) + "/demo/arena_walk_jump.txt");
    std::stringstream text;
    text << file.rdbuf();
    auto script = engine::ScriptedInput::Parse(text.str());
    ASSERT_TRUE(script) << script.GetError().message;
    // The scene as the game binary runs it: every module registered, the engine systems installed.
    app::RegisterEverything();
    engine::World arena;
    app::InstallEngineSystems(arena);
    // The script joins the input system before the scene is loaded, so its first frame of input
    // meets the scene's first frame.
    arena.GetSystem<engine::InputSystem>()->AddSource(
        std::make_unique<engine::ScriptedInput>(std::move(*script)));
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    ASSERT_TRUE(engine::SceneManager::LoadScene(arena, "Arena"));
    std::vector<Sample> samples;
    for (int frame = 0; frame < 320; ++frame) {
        arena.Frame(testing_support::TestWorld::FrameDelta);
        engine::GameObject* hero = arena.Find("Strand");
        ASSERT_NE(hero, nullptr);
        const auto* fighter = hero->GetComponent<game::CharacterControl>();
        samples.push_back({frame, hero->transform().Position(), fighter->_state});
    }
    using enum game::AnimStates;
    // Gives the first frame at or after the given one in which the fighter has the state, or -1 if
    // there is none. The starting frame lets a search skip earlier spells of the same state, such
    // as the idle before the walk.
    auto firstFrame = [&](game::AnimStates state, int from) {
        for (const Sample& s : samples) {
            if (s.frame >= from && s.state == state) {
                return s.frame;
            }
        }
        return -1;
    };
    const int air = firstFrame(AIR, 0);
    // The check also keeps the -1 of a failed search from being used as an index below.
    ASSERT_GT(air, 0) << "never walked off the ledge";
    EXPECT_GT(samples[static_cast<size_t>(air)].position.y, 1.0f);
    const int landed = firstFrame(IDLE, air);
    ASSERT_GT(landed, air);
    // Five frames after the landing the fighter has had time to settle on the floor.
    EXPECT_NEAR(samples[static_cast<size_t>(landed) + 5].position.y, 0, 0.05f);
    const int jump = firstFrame(JUMP, landed);
    ASSERT_GE(jump, 180);
    float apex = 0;
    for (const Sample& s : samples) {
        // Samples before the jump are left out, because the ledge he starts on is itself higher
        // than 1 and would satisfy the check without a jump.
        apex = s.frame >= jump ? std::max(apex, s.position.y) : apex;
    }
    EXPECT_GT(apex, 1.0f);
    EXPECT_EQ(samples.back().state, IDLE);
    EXPECT_NEAR(samples.back().position.y, 0, 0.05f);
    // It walked right for 140 frames at 2.5 units per second, then back for 30.
    EXPECT_NEAR(samples.back().position.z, -9 + (140 - 30) * 2.5f / 60, 0.1f);
}

} // namespace
} // namespace fighter_test
