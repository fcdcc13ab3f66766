// The fight's screens in the real Level scene, on the simulated ad service: pause (with its
// interstitial, during a slow motion, on focus loss), revives, the doubled reward and its next level,
// scene loads, and advertisements that never report back.
#include "app/registration.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/graphics/particle_system.h"
#include "engine/net/analytics.h"
#include "engine/platform/url_opener.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/data/global_variables.h"
#include "game/data/remote_config.h"
#include "game/fighter/character_control.h"
#include "game/fighter/orange.h"
#include "game/level/cam_shake.h"
#include "game/level/controls_prompts.h"
#include "game/level/game_play_manager.h"
#include "game/level/hud_script.h"
#include "game/level/level_end_screens.h"
#include "game/menu/menu_manager.h"
#include "game/services/ad_adapters.h"
#include "game/services/ads_manager.h"
#include "game/services/simulated_mediation.h"
#include "support/key_taps.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::GamePlayMenu;
using game::SimulatedAdSettings;
using testing_support::KeyTaps;
using Menu = GamePlayMenu::Screen;

constexpr const char* MaxRecord =
    R"({"IndexSDK": 0, "IndexOpenAds": 0, "ApplovinSDKKey": "k", "IdFAApplovin": "fa", "IdRWApplovin": "rw",
        "IdBNApplovin": "bn", "IdOAApplovin": "oa"})";
constexpr const char* Placements =
    R"({"StructAds": {"gameplay_settings": {"IsShow": 1, "TimeShow": 30}, "gameplay_win": {"IsShow": 1, "TimeShow": 30}}})";

class FightMenus : public testing::Test {
protected:
    FightMenus() {
        // Presses land where the buttons are laid out on this screen, whatever window an earlier test
        // opened.
        engine::Screen::SetSize(1280, 720);
        engine::PlayerPrefs::DeleteAll();
        game::DataFunctions::DeleteAll(); // a test's opened levels and balance are not the next one's
        engine::AnalyticsSink::SetCurrent(&analytics);
        settings.interstitialSeconds = 2;
        settings.rewardedSeconds = 3;
        settings.closeAfterSeconds = 1;
        // The simulated network serves on its built-in texts, as --ads simulated has it.
        settings.enabled = true;
        settings.dataNetwork = MaxRecord;
        settings.adsConfig = Placements;
        engine::Resources::SetContentRoot(KA_CONTENT_DIR);
        app::RegisterEverything();
        app::InstallEngineSystems(world.world());
        engine::InstallUi(world.world());
        EXPECT_TRUE(engine::SceneManager::LoadBuildList());
    }
    ~FightMenus() override {
        SimulatedAdSettings::Reset();
        engine::AnalyticsSink::SetCurrent(nullptr);
        engine::PlayerPrefs::DeleteAll();
        game::DataFunctions::DeleteAll();
        engine::SceneManager::Reset();
        engine::Time::SetTimeScale(1);
    }

    // A new save's first level with the controls prompts on and the test's key taps as a source of
    // input (`keys`): its prompts, or null.
    game::ControlsPrompts* StartLevelWithPrompts(KeyTaps*& keys) {
        game::GlobalVariables::_controlsPrompts = true;
        auto taps = std::make_unique<KeyTaps>();
        keys = taps.get();
        world->GetSystem<engine::InputSystem>()->AddSource(std::move(taps));
        StartLevel();
        return world->FindObjectOfType<game::ControlsPrompts>();
    }

    // Loads the Level scene as the game does (with a fresh services object on the settings in force),
    // plays level 1 with Strand and waits until the fight runs and the advertisements are loaded. The
    // enemies are taken away, so nothing but the test ends the level, unless `keepEnemies`.
    void StartLevel(bool keepEnemies = false) {
        SimulatedAdSettings::Override(settings);
        if (game::AdsManager* ads = game::AdsManager::Instance()) {
            world->Destroy(&ads->gameObject());
            world.Step();
        }
        game::GlobalVariables::_level = 1;
        game::DataFunctions::SaveData(game::Config::PP_Diffuculty, 0);
        ASSERT_TRUE(engine::SceneManager::LoadScene(world.world(), "Level"));
        world.Step();
        // The scene leaves the banner to the remote configuration, which turns it on here.
        game::RemoteConfig* config = game::RemoteConfig::Instance();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->isShowBanner, 0);
        config->isShowBanner = 1;
        auto* mainMenu = world->FindObjectOfType<game::MenuManager>(true);
        ASSERT_NE(mainMenu, nullptr);
        ASSERT_TRUE(mainMenu->PlayLevel(1, 0));
        world.StepSeconds(1);
        manager = world->FindObjectOfType<game::GamePlayManager>(true);
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->HeroActivated());
        menu = manager->_gamePlayMenu.Get();
        ASSERT_NE(menu, nullptr);
        for (game::EnemyControl* enemy : world->FindObjectsOfType<game::EnemyControl>(true)) {
            if (!keepEnemies) {
                world->Destroy(&enemy->gameObject());
            }
        }
        // The ad front starts a second after the scene and has every format loaded some seven
        // seconds later.
        world.StepSeconds(8);
        ASSERT_TRUE(menu->MenuIsAlreadyOpen(Menu::FightHud));
        ASSERT_TRUE(menu->MenuIsAlreadyOpen(Menu::FightLayer));
    }
    bool AdShowing() const {
        const auto* max = game::AdsManager::Instance()->adsManagerMax.Get();
        return static_cast<const game::SimulatedMediation*>(max->Sdk())->Showing();
    }
    // The hero goes down and the game-over screen comes up.
    void Lose() {
        manager->PlayerDie();
        world.StepSeconds(game::GamePlayManager::GameOverDelay + 0.1f);
        ASSERT_TRUE(menu->MenuIsAlreadyOpen(Menu::GameOverScreen));
    }
    // The last wave is beaten and the reward screen comes up.
    void Win() {
        manager->LevelCompLeted();
        world.Step();
        ASSERT_TRUE(menu->MenuIsAlreadyOpen(Menu::Reward));
    }
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& event : analytics.Events()) {
            n += event.name == name ? 1 : 0;
        }
        return n;
    }
    // A finger taps the button (`times` times within one frame) and the frame runs.
    void Press(const engine::Ref<engine::Button>& button, int times = 1) {
        ASSERT_NE(button.Get(), nullptr);
        const engine::Vec2 at = button.Get()->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        auto* ui = world->GetSystem<engine::UiSystem>();
        for (int i = 0; i < times; ++i) {
            ui->QueuePointer({7, engine::PointerPhase::Down, at});
            ui->QueuePointer({7, engine::PointerPhase::Up, at});
        }
        world.Step();
    }
    // Runs `call` inside the next frame, as the game's own calls run.
    void InFrame(std::function<void()> call) {
        manager->Invoke("test call", 0, std::move(call));
        world.Step();
    }
    game::PlayerControl* Hero() const { return manager->_playerControl.Get(); }

    testing_support::TestWorld world;
    engine::RecordingAnalytics analytics;
    SimulatedAdSettings settings;
    game::GamePlayManager* manager = nullptr;
    GamePlayMenu* menu = nullptr;
};

TEST_F(FightMenus, ALevelStartsWithTheReadyAndFightBannersAndTheAdBanner) {
    StartLevel();
    // The intro has run its course: both banners came and went, the backdrop is gone.
    EXPECT_FALSE(menu->readyImage.Get()->ActiveSelf());
    EXPECT_FALSE(menu->FightImage.Get()->ActiveSelf());
    EXPECT_FALSE(menu->blockBG.Get()->gameObject().ActiveSelf());
    const auto* max = game::AdsManager::Instance()->adsManagerMax.Get();
    EXPECT_TRUE(static_cast<const game::SimulatedMediation*>(max->Sdk())->Overlay().BannerShown());
}

// The banner takes the bottom of the screen as a phone's inset does: every on-screen control lays out
// above it and takes its touches there, and they come back down when it hides.
TEST_F(FightMenus, TheOnScreenControlsStayClearOfTheBanner) {
    StartLevel();
    game::AdsManager* ads = game::AdsManager::Instance();
    const engine::GameObject* banner = world->FindByPath("AdOverlay/Banner", false);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->ActiveInHierarchy());
    const engine::Rect strip = banner->GetComponent<engine::RectTransform>()->ScreenRect();

    std::vector<const engine::RectTransform*> controls;
    for (const engine::TouchControl* control : world->FindObjectsOfType<engine::TouchControl>(false)) {
        controls.push_back(control->GetComponent<engine::RectTransform>());
    }
    ASSERT_FALSE(controls.empty());
    std::vector<engine::Rect> shown;
    for (const engine::RectTransform* rect : controls) {
        shown.push_back(rect->ScreenRect());
        SCOPED_TRACE(rect->gameObject().Name());
        EXPECT_GE(shown.back().y, strip.y + strip.height) << "the control reaches into the banner";
    }

    engine::TouchButton* punch = nullptr;
    for (engine::TouchButton* button : world->FindObjectsOfType<engine::TouchButton>(false)) {
        punch = button->KeyCode() == engine::KeyCode::Z ? button : punch;
    }
    ASSERT_NE(punch, nullptr);
    const engine::Vec2 centre = punch->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    auto* ui = world->GetSystem<engine::UiSystem>();
    const auto& input = world->GetSystem<engine::InputSystem>()->State();
    ui->QueuePointer({7, engine::PointerPhase::Down, centre});
    world.Step();
    EXPECT_TRUE(punch->IsHeld());
    EXPECT_TRUE(input.GetKey(engine::KeyCode::Z));
    ui->QueuePointer({7, engine::PointerPhase::Up, centre});
    world.Step();
    EXPECT_FALSE(input.GetKey(engine::KeyCode::Z));

    InFrame([ads] { ads->HideBanner(); });
    ASSERT_FALSE(banner->ActiveInHierarchy());
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->gameObject().Name());
        const engine::Rect rect = controls[i]->ScreenRect();
        EXPECT_NEAR(rect.y, shown[i].y - strip.height, 0.5f) << "the control went back down";
        EXPECT_NEAR(rect.x, shown[i].x, 0.01f);
    }
    InFrame([ads] { ads->ShowBanner(); });
    EXPECT_NEAR(controls[0]->ScreenRect().y, shown[0].y, 0.01f);
}

// Nothing the player must see hides under the on-screen controls: the go-right hand is laid out clear
// of them, and an orange that lands under a button moves out from under it as it comes to rest.
TEST_F(FightMenus, TheGoRightHandAndPickupsStayClearOfTheOnScreenControls) {
    StartLevel();
    auto* ui = world->GetSystem<engine::UiSystem>();
    const engine::GameObject* hand = world->FindByPath("HUD/SafeArea/Hand", true);
    ASSERT_NE(hand, nullptr);
    const engine::Rect handRect = hand->GetComponent<engine::RectTransform>()->ScreenRect();
    for (const engine::TouchControl* control : world->FindObjectsOfType<engine::TouchControl>(false)) {
        SCOPED_TRACE(control->gameObject().Name());
        const engine::Rect rect = control->GetComponent<engine::RectTransform>()->ScreenRect();
        const bool overlap = rect.x < handRect.x + handRect.width && handRect.x < rect.x + rect.width &&
                             rect.y < handRect.y + handRect.height && handRect.y < rect.y + rect.height;
        EXPECT_FALSE(overlap);
    }

    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    for (engine::TouchButton* button : world->FindObjectsOfType<engine::TouchButton>(false)) {
        SCOPED_TRACE(button->gameObject().Name());
        // The floor point under the button's middle.
        const engine::Ray ray =
            camera->ScreenPointToRay(button->GetComponent<engine::RectTransform>()->ScreenRect().Center());
        if (ray.direction.y >= 0) {
            continue;
        }
        const engine::Vec3 floor = ray.GetPoint((0.2f - ray.origin.y) / ray.direction.y);
        if (floor.x < std::min(manager->_up, manager->_down) ||
            floor.x > std::max(manager->_up, manager->_down)) {
            continue; // off the fighting floor: nothing can land there
        }
        game::Orange* orange = manager->TakeOrange();
        ASSERT_NE(orange, nullptr);
        orange->_orangeCount = 1;
        orange->Spawn(floor);
        world.StepSeconds(game::Pickup::PickableDelay + 0.5f);
        const engine::Vec3 screen = camera->WorldToScreenPoint(orange->transform().Position());
        EXPECT_FALSE(ui->ControlCovers(engine::Vec2(screen.x, screen.y))) << screen.x << ", " << screen.y;
        orange->gameObject().SetActive(false);
    }
}

// A new save's first level asks for each move in turn with the binding of the device in use, and
// once all are done (or skipped) never again on that save.
TEST_F(FightMenus, TheFirstLevelOfANewSaveTeachesTheControlsOnce) {
    namespace Key = engine::KeyCode;
    KeyTaps* keys = nullptr;
    game::ControlsPrompts* prompts = StartLevelWithPrompts(keys);
    ASSERT_NE(prompts, nullptr);
    const engine::Text* text = prompts->_prompt.Get();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(prompts->_panel.Get()->ActiveInHierarchy());
    EXPECT_EQ(text->GetText(), "Walk: the joystick") << "the on-screen controls are what is shown";
    keys->Tap(Key::P);
    world.Step(2);
    EXPECT_EQ(text->GetText(), "Walk: arrows or WASD") << "a key was pressed: the keyboard's binding";
    engine::Transform& hero = Hero()->transform();
    hero.SetPosition(hero.Position() + engine::Vec3(0, 0, 2));
    world.Step(2);
    const struct {
        int key;
        const char* next;
    } steps[] = {{Key::Z, "Kick: X"}, {Key::X, "Three-punch combo: Z Z Z quickly"}};
    EXPECT_EQ(text->GetText(), "Punch: Z");
    for (const auto& step : steps) {
        keys->Tap(step.key);
        world.Step(3);
        EXPECT_EQ(text->GetText(), step.next);
    }
    for (int i = 0; i < 3; ++i) {
        keys->Tap(Key::Z);
        world.Step(10);
    }
    EXPECT_EQ(text->GetText(), "Grab an enemy: C");
    Press(prompts->_skipButton);
    EXPECT_EQ(prompts->CurrentStep(), game::ControlsPrompts::Step::Done);
    EXPECT_FALSE(prompts->_panel.Get()->ActiveInHierarchy());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(game::ControlsPrompts::DoneKey), 1);

    // The same save never sees them again; a run that has them off never starts them.
    for (const bool wanted : {true, false}) {
        SCOPED_TRACE(wanted ? "same save" : "prompts off");
        if (!wanted) {
            engine::PlayerPrefs::DeleteKey(game::ControlsPrompts::DoneKey);
            game::GlobalVariables::_controlsPrompts = false;
        }
        StartLevel();
        prompts = world->FindObjectOfType<game::ControlsPrompts>();
        ASSERT_NE(prompts, nullptr);
        EXPECT_EQ(prompts->CurrentStep(), game::ControlsPrompts::Step::Done);
        EXPECT_FALSE(prompts->_panel.Get()->ActiveInHierarchy());
    }
    game::GlobalVariables::_controlsPrompts = true;
}

// The prompts name the player's own bindings, and a controller's Back skips them rather than pausing
// (the pad presses Escape with it); once they are gone Back pauses as Start does.
TEST_F(FightMenus, ThePromptsShowTheBindingsAndAControllersBackSkipsThemWithoutPausing) {
    namespace Key = engine::KeyCode;
    using engine::InputAction;
    using engine::InputDevice;
    engine::InputBindings& bindings = world->GetSystem<engine::InputSystem>()->Bindings();
    bindings.Bind(InputDevice::Keyboard, InputAction::Punch, 'j');
    bindings.Bind(InputDevice::Controller, InputAction::Punch, static_cast<int>(engine::PadButton::North));
    KeyTaps* keys = nullptr;
    game::ControlsPrompts* prompts = StartLevelWithPrompts(keys);
    ASSERT_NE(prompts, nullptr);
    const engine::Text* text = prompts->_prompt.Get();
    keys->Tap(Key::P);
    world.Step(2);
    EXPECT_EQ(text->GetText(), "Walk: arrows or WASD");
    engine::Transform& hero = Hero()->transform();
    hero.SetPosition(hero.Position() + engine::Vec3(0, 0, 2));
    world.Step(2);
    EXPECT_EQ(text->GetText(), "Punch: J");
    keys->Tap(engine::PadKey(engine::PadButton::South));
    world.Step(2);
    EXPECT_EQ(text->GetText(), "Punch: Y") << "the controller's binding once a button was pressed";
    bindings.Bind(InputDevice::Controller, InputAction::WalkLeft,
                  static_cast<int>(engine::PadButton::LeftShoulder));
    EXPECT_EQ(game::ControlsPrompts::PromptText(game::ControlsPrompts::Step::Walk,
                                                game::ControlsPrompts::Device::Controller, bindings),
              "Walk: left stick or LB Pad right Pad up Pad down");

    keys->Tap(Key::Escape);
    keys->Tap(engine::PadKey(engine::PadButton::Back));
    world.Step(2);
    EXPECT_EQ(prompts->CurrentStep(), game::ControlsPrompts::Step::Done);
    world.StepSeconds(3);
    EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::FightHud));
    EXPECT_FALSE(menu->MenuIsAlreadyOpen(Menu::Pause));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    keys->Tap(Key::Escape);
    keys->Tap(engine::PadKey(engine::PadButton::Back));
    world.StepSeconds(3);
    EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::Pause) || AdShowing()) << "now Back pauses";
}

// Pause shows its interstitial first (when one is loaded) and then stops time; a slow motion that
// ends behind the pause screen must not start the fight again; resuming waits for the player.
TEST_F(FightMenus, PauseDuringASlowMotionStaysPausedUntilResumed) {
    struct Case {
        const char* name;
        float fillRate;
        bool focusLost;
        bool interstitial;       // before the pause screen
        bool resumeInterstitial; // before the fight goes on
    };
    const Case cases[] = {
        {"pause button, interstitial first", 1, false, true, false},
        {"pause button, no interstitial loaded", 0, false, false, false},
        // No advertisement while the player is away; the first one comes with the resume.
        {"focus lost", 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.fillRate = c.fillRate;
        StartLevel();
        manager->_camSlowMotionDelay.Get()->StartSlowMotionDelay(1);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.2f);
        if (c.focusLost) {
            world->SetApplicationPaused(true);
            world.Step();
            world->SetApplicationPaused(false);
        } else {
            Press(menu->_pauseButton);
        }
        EXPECT_EQ(AdShowing(), c.interstitial);
        EXPECT_EQ(menu->MenuIsAlreadyOpen(Menu::Pause), !c.interstitial);
        world.StepSeconds(c.interstitial ? settings.interstitialSeconds + 0.2f : 0.1f);
        EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::Pause));
        EXPECT_FALSE(menu->MenuIsAlreadyOpen(Menu::FightHud));
        world.StepSeconds(3); // the slow motion's real second is long over
        EXPECT_EQ(engine::Time::TimeScale(), 0);
        EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::Pause));

        Press(menu->_resumeButton);
        EXPECT_EQ(AdShowing(), c.resumeInterstitial);
        EXPECT_EQ(menu->MenuIsAlreadyOpen(Menu::Pause), c.resumeInterstitial);
        if (c.resumeInterstitial) {
            world.StepSeconds(settings.interstitialSeconds + 0.2f);
        }
        EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::FightHud));
        EXPECT_FALSE(menu->MenuIsAlreadyOpen(Menu::Pause));
        EXPECT_EQ(engine::Time::TimeScale(), 1);
        EXPECT_TRUE(Hero()->_waitForInput);
        SimulatedAdSettings::Reset();
    }
}

// Once the hero is down or the last wave is beaten there is nothing to pause; the offer between waves
// already holds the game still, and a resume from a pause over it would start the fight behind it.
TEST_F(FightMenus, PauseDoesNothingWhenTheFightIsDecidedOrHeldByTheOffer) {
    struct Case {
        const char* name;
        void (*hold)(game::GamePlayManager&);
    };
    const Case cases[] = {
        {"hero down", [](game::GamePlayManager& m) { m.PlayerDie(); }},
        {"offer between waves", [](game::GamePlayManager& m) { m.endWaveSuggestion.Get()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel();
        c.hold(*manager);
        Press(menu->_pauseButton);
        world->SetApplicationPaused(true);
        world.Step();
        world->SetApplicationPaused(false);
        EXPECT_FALSE(AdShowing());
        EXPECT_FALSE(menu->MenuIsAlreadyOpen(Menu::Pause));
    }
}

// The heal bought between waves heals the hero fully and plays the healing effect where he stands.
TEST_F(FightMenus, TheHealBetweenWavesPlaysTheHealingEffectOnTheHero) {
    StartLevel();
    game::CharacterControl* fighter = Hero()->_characterControl.Get();
    fighter->SetHealth(-fighter->_maximumHealth / 2);
    manager->endWaveSuggestion.Get()->SetActive(true);
    engine::Time::SetTimeScale(0);
    Press(menu->_waveItemButtons[0]);
    ASSERT_TRUE(AdShowing());
    world.StepSeconds(settings.rewardedSeconds + 0.1f);
    world.Step(); // the reward arrives with the close
    EXPECT_FLOAT_EQ(fighter->_currentHealth, fighter->_maximumHealth);
    engine::GameObject* effect = manager->healthEffect.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->ActiveInHierarchy());
    EXPECT_LT(glm::distance(effect->transform().Position(), fighter->transform().Position()), 0.5f);
    const auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->IsAlive());
}

// A hand-edited difficulty outside 0..3 is the nearest one, on the HUD as on the reward screen.
TEST_F(FightMenus, ASavedDifficultyOutOfRangeIsTheNearestOneEverywhere) {
    StartLevel();
    game::HUDScript* hud = manager->_hUDScript.Get();
    ASSERT_NE(hud, nullptr);
    struct Case {
        int saved, read;
    };
    for (const Case c : {Case{7, 3}, Case{-2, 0}}) {
        SCOPED_TRACE(c.saved);
        game::DataFunctions::SaveData(game::Config::PP_Diffuculty, c.saved);
        const std::string& name = game::Config::Diffuculties[static_cast<size_t>(c.read)];
        hud->ChangeLevelName(manager->_currentLevel);
        EXPECT_EQ(hud->_levelDiffucultyText.Get()->GetText(), name);
        manager->_levelCompletedScript.Get()->CheckNextLevelExists(5);
        EXPECT_EQ(game::DataFunctions::GetIntData(game::DataKeys::CityLevel(c.read)), 6);
    }
}

// The offer between waves says what the heal gives back and offers it only to a hurt hero; the next
// wave waits behind it and comes in once it is answered.
TEST_F(FightMenus, TheOfferBetweenWavesNamesTheHealOnlyForAHurtHeroAndHoldsTheNextWave) {
    const struct {
        const char* name;
        float damage;
        const char* text;
        bool heal;
    } cases[] = {{"hurt", 10, "Heal +10", true}, {"unhurt", 0, "Full health", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel(true);
        game::CharacterControl* fighter = Hero()->_characterControl.Get();
        fighter->SetHealth(-c.damage);
        // Level 1's first wave: two thugs standing in the street.
        while (manager->WavesCleared() == 0 && !manager->_activeEnemies.empty()) {
            game::EnemyControl* enemy = manager->_activeEnemies.front().Get();
            enemy->gameObject().SetActive(false);
            manager->EnemyDie(enemy);
        }
        ASSERT_EQ(manager->WavesCleared(), 1);
        world.StepSeconds(0.6f);
        ASSERT_TRUE(manager->OfferShown());
        EXPECT_EQ(manager->healthCountTxt.Get()->GetText(), c.text);
        EXPECT_EQ(menu->_waveItemButtons[0].Get()->gameObject().ActiveSelf(), c.heal);
        EXPECT_TRUE(manager->_activeEnemies.empty()) << "the next wave waits behind the offer";
        Press(menu->_waveOfferCloseButton);
        world.StepSeconds(0.5f);
        EXPECT_FALSE(manager->OfferShown());
        EXPECT_FALSE(manager->_activeEnemies.empty()) << "and comes in once it is answered";
    }
}

// A revive pressed twice revives once and charges once; a second video asked for while the first
// shows pays nothing.
TEST_F(FightMenus, ARevivePressedTwiceRevivesAndChargesOnce) {
    struct Case {
        const char* name;
        bool video;
    };
    for (const Case c : {Case{"for oranges", false}, Case{"by video", true}}) {
        SCOPED_TRACE(c.name);
        StartLevel();
        manager->_totalOranges = 500;
        const int price = manager->_levelOrangeCount / 2;
        ASSERT_GT(price, 0);
        Lose();
        EXPECT_EQ(menu->_revivePriceText.Get()->GetText(), std::to_string(price));
        const int revivesBefore = Events("Revival_Level");
        const auto& button = c.video ? menu->_reviveVideoButton : menu->_reviveOrangeButton;
        Press(button, 2);
        world.StepSeconds(settings.rewardedSeconds + 1);
        InFrame([&] { button.Get()->Click(); }); // a press that comes late finds the hero standing
        world.StepSeconds(settings.rewardedSeconds + 1);
        EXPECT_EQ(Events("Revival_Level") - revivesBefore, 1);
        EXPECT_FALSE(manager->_gameOver);
        EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::FightHud));
        EXPECT_EQ(manager->_totalOranges, c.video ? 500 : 500 - price);
        EXPECT_EQ(game::DataFunctions::GetIntData(game::Config::PP_Orange_Count), manager->_totalOranges);
        EXPECT_TRUE(Hero()->_waitForInput);
    }
}

// Watching the double video pays the level's oranges again and goes to the next level 2.5 s later
// by itself, without an interstitial.
TEST_F(FightMenus, TheDoubleVideoGoesToTheNextLevelTwoAndAHalfSecondsLater) {
    StartLevel();
    Win();
    const int collected = manager->_collectedOranges;
    const int balance = manager->_totalOranges;
    Press(menu->videoButton);
    ASSERT_TRUE(AdShowing());
    world.StepSeconds(settings.rewardedSeconds + 0.1f);
    world.Step(); // the reward arrives with the close
    ASSERT_TRUE(menu->Doubled());
    EXPECT_EQ(manager->_totalOranges, balance + collected);
    EXPECT_FALSE(menu->videoButton.Get()->Interactable());
    EXPECT_FALSE(menu->nextLevelButton.Get()->Interactable());
    world.StepSeconds(GamePlayMenu::NextLevelAfterDoubleSeconds - 0.2f);
    EXPECT_FALSE(menu->Loading());
    EXPECT_EQ(world->FindObjectOfType<game::GamePlayManager>(true), manager);
    const engine::Ref<game::GamePlayManager> before = manager;
    world.StepSeconds(0.4f);
    EXPECT_FALSE(AdShowing());
    EXPECT_EQ(game::GlobalVariables::_level, 2);
    world.StepSeconds(1);
    EXPECT_EQ(before.Get(), nullptr) << "the scene was replaced";
    // The new scene shows the menu on level 2, and one services object lives on.
    auto* mainMenu = world->FindObjectOfType<game::MenuManager>();
    ASSERT_NE(mainMenu, nullptr);
    EXPECT_EQ(mainMenu->_levelText.Get()->GetText(), "Level 2");
    EXPECT_EQ(world->FindObjectsOfType<game::AdsManager>(true).size(), 1u);
}

// From level 20 on, every fourth level's reward screen comes with the rating request on top of it,
// which the player answers with a tap: "not now" asks again later, "rate" opens the store page once
// for good.
TEST_F(FightMenus, TheRatingRequestLiesOverTheRewardScreenAndIsAnswered) {
    engine::RecordingUrlOpener opener;
    engine::UrlOpener::SetCurrent(&opener);
    StartLevel();
    manager->_currentLevel = 20;
    Win();
    ASSERT_TRUE(manager->RatingShown());
    Press(menu->nextLevelButton);
    EXPECT_FALSE(menu->Loading() || AdShowing()) << "the screen under the request waits for its answer";
    Press(menu->_rateDeclineButton);
    EXPECT_FALSE(manager->RatingShown());
    EXPECT_EQ(game::DataFunctions::GetIntData(game::Config::PP_AppReviewed), 0);
    EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::Reward));

    InFrame([&] { manager->LevelCompLeted(); });
    ASSERT_TRUE(manager->RatingShown());
    Press(menu->_rateAcceptButton);
    EXPECT_FALSE(manager->RatingShown());
    EXPECT_EQ(game::DataFunctions::GetIntData(game::Config::PP_AppReviewed), 1);
    EXPECT_EQ(opener.Opened().size(), 1u);
    engine::UrlOpener::SetCurrent(nullptr);
}

// A second scene load asked for while one runs is refused, and it does not change the level of the
// load on its way.
TEST_F(FightMenus, ASceneLoadAskedWhileOneRunsIsRefused) {
    StartLevel();
    Win();
    const engine::Ref<game::GamePlayManager> before = manager;
    testing_support::LogCapture log;
    bool loadingAfterFirst = false;
    InFrame([&] {
        menu->NextLevelExecute();
        loadingAfterFirst = menu->Loading();
        menu->RestartLevelExecute();
        menu->LoadScene(GamePlayMenu::MenuScene);
    });
    EXPECT_TRUE(loadingAfterFirst);
    EXPECT_EQ(game::GlobalVariables::_level, 2);
    EXPECT_TRUE(log.Contains("a scene load is already running"));
    world.StepSeconds(1.5f);
    EXPECT_EQ(before.Get(), nullptr);
    EXPECT_EQ(game::GlobalVariables::_level, 2);
}

// Advertisements that fail to show, never report their close, or never load: every flow that waits
// on one completes once or, for a video, gives nothing and calls nothing later; the screen's buttons
// keep working.
TEST_F(FightMenus, AdvertisementsThatNeverReportBackNeverLeaveAFlowStuck) {
    struct Failure {
        const char* name;
        float fillRate, showFailureRate, lostCloseRate;
    };
    const Failure failures[] = {
        {"the show fails", 1, 1, 0},
        {"the close is never reported", 1, 0, 1},
        {"nothing loads", 0, 0, 0},
    };
    const float waitForever = game::LostAdSeconds + 5;
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        settings.fillRate = f.fillRate;
        settings.showFailureRate = f.showFailureRate;
        settings.lostCloseRate = f.lostCloseRate;
        {
            SCOPED_TRACE("interstitial before pause");
            StartLevel();
            Press(menu->_pauseButton);
            world.StepSeconds(waitForever);
            EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::Pause));
            Press(menu->_resumeButton);
            world.StepSeconds(waitForever);
            EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::FightHud)) << "a late completion opened pause again";
        }
        {
            SCOPED_TRACE("revive video");
            StartLevel();
            manager->_totalOranges = 100;
            Lose();
            const int revivesBefore = Events("Revival_Level");
            Press(menu->_reviveVideoButton);
            world.StepSeconds(waitForever);
            EXPECT_EQ(Events("Revival_Level"), revivesBefore);
            EXPECT_TRUE(menu->MenuIsAlreadyOpen(Menu::GameOverScreen));
            Press(menu->_reviveOrangeButton);
            world.Step();
            EXPECT_EQ(Events("Revival_Level"), revivesBefore + 1);
        }
        {
            SCOPED_TRACE("double video and video box");
            StartLevel();
            Win();
            const int balance = manager->_totalOranges;
            Press(menu->videoButton);
            game::LevelCompletedScript* reward = manager->_levelCompletedScript.Get();
            ASSERT_NE(reward, nullptr);
            world.StepSeconds(waitForever);
            Press(reward->_videoBoxButtons.at(0));
            world.StepSeconds(waitForever);
            EXPECT_FALSE(menu->Doubled());
            EXPECT_FALSE(menu->NextLevelPending());
            EXPECT_FALSE(menu->Loading());
            EXPECT_EQ(manager->_totalOranges, balance);
            EXPECT_FALSE(reward->coinReward.at(0).Get()->ActiveSelf());
            EXPECT_TRUE(menu->videoButton.Get()->Interactable());
            EXPECT_TRUE(menu->nextLevelButton.Get()->Interactable());
        }
        SimulatedAdSettings::Reset();
    }
}

// A box's video pays at once into the saved balance and opens the box; the box cannot pay twice.
TEST_F(FightMenus, AVideoBoxPaysOnceIntoTheSavedBalance) {
    StartLevel();
    Win();
    game::LevelCompletedScript* reward = manager->_levelCompletedScript.Get();
    const int balance = manager->_totalOranges;
    Press(reward->_videoBoxButtons.at(1));
    world.StepSeconds(settings.rewardedSeconds + 0.2f);
    const int paid = manager->_totalOranges - balance;
    EXPECT_TRUE(paid == game::LevelCompletedScript::JackpotAmount ||
                (paid >= 100 && paid <= 390 && paid % 10 == 0))
        << paid;
    EXPECT_EQ(game::DataFunctions::GetIntData(game::Config::PP_Orange_Count), manager->_totalOranges);
    EXPECT_TRUE(reward->coinReward.at(1).Get()->ActiveSelf());
    EXPECT_FALSE(reward->boxRewawrd.at(1).Get()->ActiveSelf());
    EXPECT_EQ(reward->valueCoinReward.at(1).Get()->GetText(), std::to_string(paid));
    EXPECT_FALSE(reward->_videoBoxButtons.at(1).Get()->Interactable());
    // The coins fly to the balance and are put away.
    world.StepSeconds(3.5f);
    for (const auto& coin : reward->coinsEffect) {
        EXPECT_FALSE(coin.Get()->ActiveSelf());
    }
    EXPECT_EQ(reward->totalOrangeText.Get()->GetText(), std::to_string(manager->_totalOranges));
}

} // namespace
