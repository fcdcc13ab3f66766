// The splash, the settings toggles, the exit popup and the haptics test screen.
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/menu/exit_game_scr.h"
#include "game/menu/settings_toggles.h"
#include "game/menu/splash_scene.h"
#include "game/menu/test_vibrate.h"
#include "support/prefs_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

using game::Config;
using game::DataFunctions;

// Tests the splash, the switches, the exit popup and the vibration screen as single components in
// worlds built by hand, without loading a menu scene. A test creates the objects, fills the
// component's public fields and, where these matter to Awake, calls it once more by hand. Results
// are read from the saved settings, the widgets, and the global state of time, application and
// haptics. That global state outlives a test, so whoever changes it has to put it back, as the
// destructor does with the time scale.
class FrontDoor : public testing_support::PrefsTest {
protected:
    ~FrontDoor() override { engine::Time::SetTimeScale(1); }
    // Makes a new object for the component and returns the component; without a parent the object
    // stands at the root.
    template <typename T> T* Add(const char* name, engine::GameObject* parent = nullptr) {
        return world->CreateGameObject(name, parent)->AddComponent<T>();
    }
    testing_support::TestWorld world;
};

TEST_F(FrontDoor, TheFirstStartSwitchesEverythingOnAndLaterStartsKeepThePlayersChoices) {
    const struct {
        // An empty value stands for a key that was never saved, which is not the same as a saved
        // 0.
        std::optional<int> sound, music, haptics;
        int soundAfter, musicAfter, hapticsAfter;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 1, 1, 1},
        {0, 0, 0, 0, 0, 0},
        {0, std::nullopt, 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        // Removes what the previous case saved, so that an empty value really means a missing key.
        DataFunctions::DeleteAll();
        const auto store = [](const std::string& key, std::optional<int> value) {
            if (value) {
                DataFunctions::SaveData(key, *value);
            }
        };
        store(Config::PP_Sound, c.sound);
        store(Config::PP_Music, c.music);
        store(Config::PP_Haptic, c.haptics);
        // Each case gets a world of its own, created after the prefs are set, so the splash meets
        // them as a real start would. In the third case only the missing music setting becomes 1;
        // the saved 0 for sound stays.
        testing_support::TestWorld run;
        run->CreateGameObject("Splash")->AddComponent<game::SplashScene>();
        run.Step();
        EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Sound), c.soundAfter);
        EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Music), c.musicAfter);
        EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Haptic), c.hapticsAfter);
        EXPECT_EQ(engine::Application::TargetFrameRate(), 80);
    }
}

TEST_F(FrontDoor, TheSplashBarReadsFiftyAfterThreeSecondsAndStopsShortOfFull) {
    engine::GameObject* canvas = world->CreateGameObject("Canvas");
    auto* splash = canvas->AddComponent<game::SplashScene>();
    splash->sliderLoading = Add<engine::Image>("Bar", canvas);
    splash->textLoading = Add<engine::Text>("Loading", canvas);
    splash->_loadingObject = Add<engine::RectTransform>("Orange", canvas);
    splash->_firstPoint = Add<engine::RectTransform>("First", canvas);
    splash->_lastPoint = Add<engine::RectTransform>("Last", canvas);
    // The two points differ in both axes, so the moving object is checked in both: halfway lies x
    // = -500 + 0.5 x 1000 = 0 and y = 0.5 x 20 = 10.
    splash->_firstPoint->SetAnchoredPosition({-500, 0});
    splash->_lastPoint->SetAnchoredPosition({500, 20});
    world.StepSeconds(3);
    EXPECT_EQ(splash->textLoading->GetText(), "Loading...50");
    EXPECT_NEAR(splash->sliderLoading->FillAmount(), 0.5f, 0.003f);
    EXPECT_NEAR(splash->_loadingObject->AnchoredPosition().x, 0, 3);
    EXPECT_NEAR(splash->_loadingObject->AnchoredPosition().y, 10, 0.1f);
    // Fifty in three seconds makes a full bar at six, and this brings the total to 6.5. The bar
    // keeps the last value drawn before full, between 0.99 and 1.
    world.StepSeconds(3.5f);
    const float last = splash->sliderLoading->FillAmount();
    EXPECT_LT(last, 1.0f);
    EXPECT_GT(last, 0.99f);
    EXPECT_LT(splash->_loadingObject->AnchoredPosition().x, 500);
    world.StepSeconds(2);
    EXPECT_EQ(splash->sliderLoading->FillAmount(), last) << "nothing moves once the bar is past full";
}

TEST_F(FrontDoor, BackPressedTwiceRestoresTheTimeScaleInForceBeforeTheFirstPress) {
    engine::GameObject* menu = world->CreateGameObject("Menu");
    engine::GameObject* popup = world->CreateGameObject("ExitPopup", menu);
    auto* exit = menu->AddComponent<game::ExitGameScr>();
    exit->_menu = popup;
    exit->Awake(); // as created with its content
    world.Step();
    EXPECT_FALSE(popup->ActiveSelf()) << "hidden at creation";
    // The second value, 0.2, tells a restored scale from one that is simply set back to 1.
    for (const float before : {1.0f, 0.2f}) {
        engine::Time::SetTimeScale(before);
        exit->OpenCloseMenu();
        EXPECT_TRUE(popup->ActiveSelf());
        EXPECT_EQ(engine::Time::TimeScale(), 0);
        exit->OpenCloseMenu();
        EXPECT_FALSE(popup->ActiveSelf());
        EXPECT_EQ(engine::Time::TimeScale(), before);
    }
    // Checked before the call, so that the request seen afterwards can only come from ExitGame.
    EXPECT_FALSE(engine::Application::QuitRequested());
    exit->ExitGame();
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(FrontDoor, ASwitchValueOutsideZeroAndOneIsOnAndAClickSavesTheFlip) {
    const struct {
        std::optional<int> stored;
        int shown;
    } cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {5, 1}, {-3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        DataFunctions::DeleteAll();
        if (c.stored) {
            DataFunctions::SaveData(Config::PP_Sound, *c.stored);
        }
        engine::GameObject* button = world->CreateGameObject("Sound");
        auto* image = button->AddComponent<engine::Image>();
        auto* toggle = button->AddComponent<game::SoundOnOff>();
        toggle->_image = image;
        // The colour is picked by the shown state: index 0 is off, index 1 is on.
        toggle->_colors = {engine::Color{0.3f, 0.3f, 0.3f, 1}, engine::Color{0, 1, 0, 1}};
        toggle->Awake(); // again, with the colours set as the content sets them before it
        EXPECT_EQ(toggle->_ind, c.shown);
        EXPECT_EQ(image->GetColor(), toggle->_colors[static_cast<size_t>(c.shown)]);
        toggle->OnClickEvent(); // no ad front: the interstitial completes at once
        // The flip starts from the shown state, not from the stored number: 5 shows as 1 and saves
        // 0, while a missing value shows as 0 and saves 1.
        EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Sound), 1 - c.shown);
        EXPECT_EQ(image->GetColor(), toggle->_colors[static_cast<size_t>(1 - c.shown)]);
        // This entry is kept apart from the value read through DataFunctions: it reads 1 in each
        // case, also where the switch has just been saved as 0.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(Config::PP_Sound), 1) << "the plain copy is written once";
        world->Destroy(button);
        // Gives the destroyed button a frame to go before the next case creates another of the
        // same name.
        world.Step();
    }
}

TEST_F(FrontDoor, TheJoystickToggleFlipsTheSavedKindAndShowsItsLabel) {
    engine::GameObject* button = world->CreateGameObject("Joystick");
    engine::GameObject* label = world->CreateGameObject("Label", button);
    // The toggle is never handed this text; it has to find the label below its own object.
    auto* text = label->AddComponent<engine::Text>();
    auto* toggle = button->AddComponent<game::DynmJoyOnOff>();
    // The saved kind is the index into these texts, and with nothing saved the first one is shown.
    toggle->texts = {"FIXED", "FLOATING"};
    toggle->Awake();
    EXPECT_EQ(text->GetText(), "FIXED");
    toggle->OnClickEvent();
    EXPECT_EQ(DataFunctions::GetIntData(Config::PP_DynmJoy), 1);
    EXPECT_EQ(text->GetText(), "FLOATING");
    toggle->OnClickEvent();
    EXPECT_EQ(DataFunctions::GetIntData(Config::PP_DynmJoy), 0);
    EXPECT_EQ(text->GetText(), "FIXED");
}

TEST_F(FrontDoor, TheVibrationTestPlaysItsNumbersAndRefusesTextsThatAreNone) {
    engine::RecordingHaptics haptics;
    engine::Haptics::SetCurrent(&haptics);
    engine::GameObject* screen = world->CreateGameObject("Test");
    auto* test = screen->AddComponent<game::TestVibrate>();
    test->_amplitude = Add<engine::Text>("A", screen);
    test->_frequency = Add<engine::Text>("F", screen);
    test->_duration = Add<engine::Text>("D", screen);
    // Fills the three fields and returns what one press logs. The capture starts after the texts
    // are set, so the lines belong to that press alone.
    const auto run = [&](const char* a, const char* f, const char* d) {
        test->_amplitude->SetText(a);
        test->_frequency->SetText(f);
        test->_duration->SetText(d);
        testing_support::LogCapture log;
        test->NiceVibrate();
        return log.Lines();
    };
    // These three numbers have exact binary values, so the recorded floats can be compared with
    // plain equality.
    const std::vector<std::string> played = run("0.5", "0.25", "1.5");
    ASSERT_EQ(haptics.Requests().size(), 1u);
    EXPECT_EQ(haptics.Requests()[0].amplitude, 0.5f);
    EXPECT_EQ(haptics.Requests()[0].frequency, 0.25f);
    EXPECT_EQ(haptics.Requests()[0].seconds, 1.5f);
    EXPECT_EQ(played,
              (std::vector<std::string>{"TestVibrate: haptics supported", "TestVibrate: 0.5...0.25...1.5"}));
    // Each set spoils a different field in a different way: a word, an empty text, and a number
    // with a letter after it. The last shows that the whole text has to be a number, not just its
    // beginning.
    for (const auto& texts :
         {std::array<const char*, 3>{"loud", "0.2", "1"}, std::array<const char*, 3>{"0.5", "", "1"},
          std::array<const char*, 3>{"0.5", "0.2", "1s"}}) {
        const std::vector<std::string> lines = run(texts[0], texts[1], texts[2]);
        // The line about haptics support still comes first, so the refusal is the second one.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find("not numbers"), std::string::npos) << lines[1];
    }
    EXPECT_EQ(haptics.Requests().size(), 1u) << "nothing vibrates for texts that are no numbers";
    // The recorder is a local object, so the global pointer to it must be cleared before the test
    // returns.
    engine::Haptics::SetCurrent(nullptr);
}

} // namespace
