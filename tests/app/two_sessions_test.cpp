// Android keeps the process when the activity goes: a second game session in the same process must
// begin as a fresh process would.
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/registration.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/ui/screen.h"
#include "game/services/simulated_mediation.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SessionArguments(const std::string& dataDir, const std::string& dump) {
    return {"--headless",
            "--scene",
            "Arena",
            "--frames",
            "240",
            "--seed",
            "4",
            "--input",
            std::string(KA_CONTENT_DIR) + "/demo/arena_walk_jump.txt",
            "--dump-every",
            "60",
            "--dump-state",
            dump,
            "--data-dir",
            dataDir};
}

TEST(Engine, ASecondSessionInOneProcessPlaysLikeAFreshProcess) {
    testing_support::TempDir dir;
    std::string dumps[2];
    for (int session = 0; session < 2; ++session) {
        const std::string dump = dir.Path() + "/session" + std::to_string(session) + ".jsonl";
        const auto options = app::ParseCommandLine(SessionArguments(dir.Path() + "/data", dump));
        ASSERT_TRUE(options) << options.GetError().message;
        ASSERT_EQ(app::RunGame(*options), app::ExitOk);
        dumps[session] = ReadFile(dump);
        ASSERT_FALSE(dumps[session].empty());
    }
    // The same run in a process of its own.
    const std::string fresh = dir.Path() + "/fresh.jsonl";
    std::string command = KA_GAME_BINARY;
    for (const std::string& arg : SessionArguments(dir.Path() + "/data", fresh)) {
        command += " '" + arg + "'";
    }
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dumps[0], dumps[1]) << "the second session inherited state from the first";
    EXPECT_EQ(dumps[1], ReadFile(fresh));
}

// What one run sets up is gone once its engine stops: registrations, loaded assets (which the game may
// change: a grab set keeps its current step), layer names, values, random state, handle numbers
// (which seed the effects' own random streams), the window's size and safe area, and the simulated
// advertisements' settings.
TEST(Engine, NothingSurvivesAStop) {
    uint32_t firstDraw = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        engine::Engine engine;
        engine.Start();
        EXPECT_FALSE(engine::ComponentRegistry::IsRegistered("CharacterControl"));
        EXPECT_EQ(engine::Layers::NameToLayer("Player"), -1);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("runs", 0), 0) << "an in-memory store starts empty";
        const uint32_t draw = engine::Random::Global().NextU32();
        if (run == 0) {
            firstDraw = draw;
        }
        EXPECT_EQ(draw, firstDraw) << "the random numbers start from their unseeded state";
        EXPECT_EQ(engine::Camera::ScreenSize(), engine::Vec2(1280, 720)) << "not the last window's size";
        EXPECT_EQ(engine::Screen::SafeArea(), (engine::Rect{0, 0, 1280, 720}));
        EXPECT_EQ(game::SimulatedAdSettings::Current().loadSeconds, game::SimulatedAdSettings{}.loadSeconds);
        {
            engine::World world;
            EXPECT_EQ(world.CreateGameObject("First")->HandleIndex(), 0u);
        }
        engine::Resources::SetContentRoot(KA_CONTENT_DIR);
        app::RegisterEverything();
        auto* clip = engine::Resources::Load<engine::AudioClip>("Audio/Sfx/Drop");
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->Recipe().has_value());
        EXPECT_FALSE(clip->Recipe()->voices.empty()) << "a fresh asset, not the one changed by the last run";
        clip->SetRecipe(engine::SynthPatch{});
        engine::PlayerPrefs::SetInt("runs", 1);
        engine::Random::Global().Seed(99);
        engine::Screen::SetSize(320, 240);
        engine::Screen::SetSafeArea(engine::Rect{10, 0, 300, 240});
        game::SimulatedAdSettings changed;
        changed.loadSeconds = 7;
        game::SimulatedAdSettings::Override(changed);
        engine.Stop();
    }
}

} // namespace
