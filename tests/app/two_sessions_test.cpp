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
#include "engine/scene/scene_manager.h"
#include "engine/ui/screen.h"
#include "game/data/remote_config.h"
#include "game/services/ad_adapters.h"
#include "game/services/ads_manager.h"
#include "game/services/simulated_mediation.h"
#include "support/temp_content.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace {

using testing_support::ReadFileBytes;

// A session of each kind: a plain scene played from an input script, the splash with the services
// object through to the menu it loads, and a level (whose scene has a services object of its own)
// played by the hero bot.
std::vector<std::string> SessionArguments(const std::string& scene, const std::string& dataDir,
                                          const std::string& dump) {
    std::vector<std::string> args = {"--headless",   "--seed", "4",          "--dump-every", "60",
                                     "--dump-state", dump,     "--data-dir", dataDir};
    if (scene == "Arena") {
        args.insert(args.end(), {"--scene", "Arena", "--frames", "240", "--input",
                                 std::string(KA_CONTENT_DIR) + "/demo/arena_walk_jump.txt"});
    } else if (scene == "Splash") {
        args.insert(args.end(), {"--scene", "Splash", "--frames", "660"});
    } else {
        args.insert(args.end(), {"--level", "1", "--autoplay", "--frames", "480"});
    }
    return args;
}

std::string RunInThisProcess(const std::vector<std::string>& args, const std::string& dump) {
    const auto options = app::ParseCommandLine(args);
    EXPECT_TRUE(options) << options.GetError().message;
    return options && app::RunGame(*options) == app::ExitOk ? ReadFileBytes(dump) : std::string();
}

std::string RunInAProcessOfItsOwn(const std::vector<std::string>& args, const std::string& dump) {
    std::string command = KA_GAME_BINARY;
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return ReadFileBytes(dump);
}

// Sessions of different scenes one after another in one process, each compared with the same
// session in a process of its own. A services object of the splash must not be taken for, or
// take the place of, the one of a later level.
TEST(Engine, ASecondSessionInOneProcessPlaysLikeAFreshProcess) {
    testing_support::TempDir dir;
    const std::vector<std::string> scenes = {"Arena", "Arena", "Splash", "Level", "Splash", "Level"};
    for (size_t session = 0; session < scenes.size(); ++session) {
        SCOPED_TRACE("session " + std::to_string(session) + ": " + scenes[session]);
        const std::string name = dir.Path() + "/" + std::to_string(session);
        const std::string dump = name + ".jsonl";
        const std::string here =
            RunInThisProcess(SessionArguments(scenes[session], name + "-data", dump), dump);
        ASSERT_FALSE(here.empty());
        const std::string freshDump = name + "-fresh.jsonl";
        const std::string fresh = RunInAProcessOfItsOwn(
            SessionArguments(scenes[session], name + "-fresh-data", freshDump), freshDump);
        EXPECT_EQ(here, fresh) << "the session inherited state from an earlier one";
    }
}

// The services of a stopped engine: every handle to them reads as empty under the next engine, even
// where its objects take the same slots, and the next engine's services start as the only ones
// (an old handle taken for a live services object would make the new one destroy itself as a copy).
TEST(Engine, HandlesOfAStoppedEngineReadAsEmpty) {
    struct Services {
        engine::Ref<engine::GameObject> object;
        engine::Ref<game::AdsManager> ads;
        engine::Ref<game::AdsManagerMAX> max;
        engine::Ref<game::AdsManagerIronsource> ironsource;
        engine::Ref<game::AdmobManager> admob;
        engine::Ref<game::RemoteConfig> config;
    };
    const auto held = [](game::AdsManager* ads) {
        EXPECT_NE(ads, nullptr);
        Services services;
        if (ads != nullptr) {
            services.object = &ads->gameObject();
            services.ads = ads;
            services.max = ads->GetComponent<game::AdsManagerMAX>();
            services.ironsource = ads->GetComponent<game::AdsManagerIronsource>();
            services.admob = ads->GetComponent<game::AdmobManager>();
            services.config = ads->GetComponent<game::RemoteConfig>();
        }
        return services;
    };
    const auto expectEmpty = [](const Services& services) {
        EXPECT_EQ(services.object.Get(), nullptr);
        EXPECT_EQ(services.ads.Get(), nullptr);
        EXPECT_EQ(services.max.Get(), nullptr);
        EXPECT_EQ(services.ironsource.Get(), nullptr);
        EXPECT_EQ(services.admob.Get(), nullptr);
        EXPECT_EQ(services.config.Get(), nullptr);
    };
    std::vector<Services> earlier;
    for (const char* scene : {"Splash", "Level", "Splash"}) {
        SCOPED_TRACE(scene);
        engine::Engine engine;
        engine.Start();
        engine::Resources::SetContentRoot(KA_CONTENT_DIR);
        app::RegisterEverything();
        {
            testing_support::TestWorld world;
            app::InstallEngineSystems(world.world());
            // Objects that take the first slots of the new handle table, where the old handles point.
            for (int i = 0; i < 512; ++i) {
                world->CreateGameObject("Placeholder");
            }
            ASSERT_TRUE(engine::SceneManager::LoadBuildList());
            ASSERT_TRUE(engine::SceneManager::LoadScene(world.world(), scene));
            world.Step(3);
            for (const Services& services : earlier) {
                expectEmpty(services);
            }
            // The new services are the only ones and whole.
            game::AdsManager* ads = game::AdsManager::Instance();
            ASSERT_NE(ads, nullptr) << "the new services object was taken for a copy and destroyed";
            EXPECT_EQ(world->FindObjectsOfType<game::AdsManager>(true).size(), 1u);
            EXPECT_EQ(game::RemoteConfig::Instance(), ads->GetComponent<game::RemoteConfig>());
            EXPECT_NE(ads->adsManagerMax.Get(), nullptr);
            EXPECT_NE(ads->adsManagerIronsource.Get(), nullptr);
            EXPECT_EQ(ads->admobManager.Get(), ads->GetComponent<game::AdmobManager>());
            earlier.push_back(held(ads));
        }
        engine.Stop();
        expectEmpty(earlier.back());
    }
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
