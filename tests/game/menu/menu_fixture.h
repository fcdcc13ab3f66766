#pragma once

// The main menu in the real Level scene, for the menu's tests: the simulated ad service serves the
// videos; the menu's places show no interstitials unless a case asks for them.
#include "app/registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/net/analytics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/data/global_variables.h"
#include "game/level/cam_follow.h"
#include "game/level/game_play_manager.h"
#include "game/menu/menu_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/simulated_mediation.h"
#include "support/key_taps.h"
#include "support/temp_content.h"
#include "support/test_world.h"
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace menu_testing {

using game::Config;
using game::DataFunctions;
using game::DataKeys;
using game::MenuManager;

constexpr const char* MaxRecord =
    R"({"IndexSDK": 0, "IndexOpenAds": 0, "ApplovinSDKKey": "k", "IdFAApplovin": "fa", "IdRWApplovin": "rw",
        "IdBNApplovin": "bn", "IdOAApplovin": "oa"})";
constexpr const char* NoMenuInterstitials = R"({"StructAds": {}})";
constexpr const char* UpgradeInterstitial =
    R"({"StructAds": {"menu_upgrade": {"IsShow": 1, "TimeShow": 0}}})";

using testing_support::KeyTaps;

// Hero ids in menu order: Strand (unlocked from the start), Bastion, Rico, Mara, Brick.
enum Hero { Strand = 0, Bastion = 1, Rico = 2, Mara = 3, Brick = 4 };

// Public: the cases of a table reach into it.
class MainMenu : public testing::Test {
public:
    MainMenu() {
        engine::Screen::SetSize(1280, 720);
        EXPECT_TRUE(engine::Preferences::Open(dir.Path()));
        engine::PlayerPrefs::DeleteAll();
        DataFunctions::DeleteAll();
        // Every reward of the calendar taken: it stays away unless a case asks for it.
        engine::PlayerPrefs::SetInt(DataKeys::DateTime, 1);
        engine::PlayerPrefs::SetInt(DataKeys::Day, 7);
        engine::AnalyticsSink::SetCurrent(&analytics);
        settings.rewardedSeconds = 1;
        settings.interstitialSeconds = 1;
        settings.closeAfterSeconds = 0.5f;
        // The simulated network serves on its built-in texts, as --ads simulated has it.
        settings.enabled = true;
        settings.dataNetwork = MaxRecord;
        settings.adsConfig = NoMenuInterstitials;
        engine::Resources::SetContentRoot(KA_CONTENT_DIR);
        app::RegisterEverything();
        app::InstallEngineSystems(world.world());
        engine::InstallUi(world.world());
        EXPECT_TRUE(engine::SceneManager::LoadBuildList());
    }
    ~MainMenu() override {
        game::SimulatedAdSettings::Reset();
        engine::AnalyticsSink::SetCurrent(nullptr);
        engine::SceneManager::Reset();
        engine::Preferences::Close();
        engine::Time::SetTimeScale(1);
        game::GlobalVariables::_level = 0;
    }

    // Loads the Level scene as a start of the game does and waits until the line-up stands.
    void Open() {
        game::SimulatedAdSettings::Override(settings);
        if (game::AdsManager* ads = game::AdsManager::Instance()) {
            world->Destroy(&ads->gameObject());
            world.Step();
        }
        ASSERT_TRUE(engine::SceneManager::LoadScene(world.world(), "Level"));
        world.StepSeconds(0.5f);
        menu = world->FindObjectOfType<MenuManager>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->HeroesReady());
    }
    // A new run of the game on the same data folder.
    void Restart() {
        engine::Preferences::Close();
        ASSERT_TRUE(engine::Preferences::Open(dir.Path()));
        Open();
    }
    // The ad front starts a second after the scene and has its videos loaded a little later.
    void WaitForVideos() { world.StepSeconds(8); }
    // The video plays to its end and the next one loads.
    void WatchVideo() { world.StepSeconds(settings.rewardedSeconds + settings.loadSeconds + 3); }

    // Runs `call` inside a frame, as a button press would.
    void InFrame(const std::function<void()>& call) {
        menu->Invoke("test call", 0, call);
        world.Step();
    }
    void Browse(int step) {
        InFrame([&] { menu->SelectChar(step); });
    }
    // A finger taps the button `times` times within one frame.
    void Tap(const engine::GameObject* object, int times = 1) {
        ASSERT_NE(object, nullptr);
        const engine::Vec2 at = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        auto* ui = world->GetSystem<engine::UiSystem>();
        for (int i = 0; i < times; ++i) {
            ui->QueuePointer({9, engine::PointerPhase::Down, at});
            ui->QueuePointer({9, engine::PointerPhase::Up, at});
        }
        world.Step();
    }
    int ShownId() const { return menu->_playerControl.Get()->_id; }
    static std::string TextOf(const engine::Ref<engine::Text>& text) { return text.Get()->GetText(); }
    static bool Shown(const engine::Ref<engine::GameObject>& object) {
        return object.Get()->ActiveInHierarchy();
    }
    // Shown once its panel opens (upgrade-all lives on the upgrade panel).
    static bool Set(const engine::Ref<engine::GameObject>& object) { return object.Get()->ActiveSelf(); }
    bool Locked() const {
        return Shown(menu->_unlockBtn[0]) && Shown(menu->_videoUnlockBtn[0]) &&
               !Set(menu->buttonUpgradeAll) && !Shown(menu->_playButton);
    }
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& event : analytics.Events()) {
            n += event.name == name ? 1 : 0;
        }
        return n;
    }
    void SetOranges(int oranges) { DataFunctions::SaveData(Config::PP_Orange_Count, oranges); }

    testing_support::TempDir dir;
    testing_support::TestWorld world;
    engine::RecordingAnalytics analytics;
    game::SimulatedAdSettings settings;
    MenuManager* menu = nullptr;
};

} // namespace menu_testing
