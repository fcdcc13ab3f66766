#include "engine/platform/haptics.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/ui_navigation.h"
#include "platform_fixture.h"

namespace {

using namespace engine;

// A virtual pad SDL maps as a standard game controller: axes and buttons in SDL's own order.
class ControllerTest : public platform_testing::PlatformFixture {
protected:
    void SetUp() override {
        // The hidden test window never has focus, and SDL ignores pads of unfocused apps otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        PlatformFixture::SetUp();
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        _index = index;
        _pad = SDL_JoystickOpen(index);
        ASSERT_NE(_pad, nullptr) << SDL_GetError();
        _world.Step(); // the platform opens the controller from the device-added event
    }
    void TearDown() override {
        SDL_JoystickClose(_pad);
        SDL_JoystickDetachVirtual(_index);
        PlatformFixture::TearDown();
    }
    void Stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y * 32767));
        _world.Step();
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(_pad, button, down ? 1 : 0);
        _world.Step();
    }

    int _index = -1;
    SDL_Joystick* _pad = nullptr;
};

TEST_F(ControllerTest, StickDrivesTheAxesAndEachArrowOncePerCrossing) {
    Stick(0.1f, 0); // inside the dead zone
    EXPECT_EQ(Input().GetAxis(Axis::LeftRight), 0);
    Stick(1, 0);
    EXPECT_NEAR(Input().GetAxis(Axis::LeftRight), 1, 1e-3f);
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::RightArrow));
    Stick(0.9f, 0);
    EXPECT_FALSE(Input().GetKeyDown(KeyCode::RightArrow));
    EXPECT_TRUE(Input().GetKey(KeyCode::RightArrow));
    Stick(0, -1);
    EXPECT_TRUE(Input().GetKeyUp(KeyCode::RightArrow));
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::DownArrow));
    EXPECT_NEAR(Input().GetAxis(Axis::UpDown), -1, 1e-3f);
    Stick(0, 0);
    EXPECT_EQ(Input().GetAxis(Axis::UpDown), 0);
    EXPECT_FALSE(Input().GetKey(KeyCode::DownArrow));

    // The pad works like the stick.
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::LeftArrow));
    EXPECT_EQ(Input().GetAxis(Axis::LeftRight), -1);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_TRUE(Input().GetKeyUp(KeyCode::LeftArrow));
}

TEST_F(ControllerTest, ButtonsPunchKickGrabJumpDefendAndPowerUp) {
    const std::pair<SDL_GameControllerButton, int> cases[] = {
        {SDL_CONTROLLER_BUTTON_X, KeyCode::Z},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::X},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::C},
        {SDL_CONTROLLER_BUTTON_A, KeyCode::Space},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::V},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::P},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape},
        {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Escape},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, KeyCode::Alpha0 + 3},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, KeyCode::Alpha0 + 4},
    };
    for (const auto& [button, code] : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(button));
        Button(button, true);
        EXPECT_TRUE(Input().GetKeyDown(code));
        _world.Step();
        EXPECT_TRUE(Input().GetKey(code));
        EXPECT_FALSE(Input().GetKeyDown(code));
        Button(button, false);
        EXPECT_TRUE(Input().GetKeyUp(code));
    }
}

// The triggers fire the skill bar's first two places, as the keys 1 and 2, once past half their travel.
TEST_F(ControllerTest, TriggersFireTheFirstTwoSkillPlaces) {
    for (const auto& [axis, code] : {std::pair{SDL_CONTROLLER_AXIS_TRIGGERLEFT, KeyCode::Alpha0 + 1},
                                     std::pair{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, KeyCode::Alpha0 + 2}}) {
        // A virtual pad's trigger spans the whole raw range: its lowest value is the trigger let go.
        SDL_JoystickSetVirtualAxis(_pad, axis, -16000);
        _world.Step();
        EXPECT_FALSE(Input().GetKey(code)) << "a light touch";
        SDL_JoystickSetVirtualAxis(_pad, axis, 32767);
        _world.Step();
        EXPECT_TRUE(Input().GetKeyDown(code));
        SDL_JoystickSetVirtualAxis(_pad, axis, -32768);
        _world.Step();
        EXPECT_TRUE(Input().GetKeyUp(code));
    }
}

// Menus read A and B apart from jump and grab: A presses, B goes back.
TEST_F(ControllerTest, AAndBAlsoPressTheMenuKeys) {
    for (const auto& [button, code] : {std::pair{SDL_CONTROLLER_BUTTON_A, UiNavigation::SubmitPadKey},
                                       std::pair{SDL_CONTROLLER_BUTTON_B, UiNavigation::CancelPadKey}}) {
        Button(button, true);
        EXPECT_TRUE(Input().GetKeyDown(code));
        Button(button, false);
        EXPECT_TRUE(Input().GetKeyUp(code));
    }
}

TEST_F(ControllerTest, UnpluggingReleasesWhatThePadHeld) {
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Stick(-1, 0);
    ASSERT_TRUE(Input().GetKey(KeyCode::V) && Input().GetKey(KeyCode::LeftArrow));
    SDL_JoystickClose(_pad);
    _pad = nullptr;
    SDL_JoystickDetachVirtual(_index);
    _world.Step();
    EXPECT_FALSE(Input().GetKey(KeyCode::V));
    EXPECT_FALSE(Input().GetKey(KeyCode::LeftArrow));
}

TEST(PlatformServices, OnlyWellFormedHttpsAddressesAreOpened) {
    RecordingUrlOpener opener;
    UrlOpener::SetCurrent(&opener);
    const std::pair<const char*, bool> cases[] = {
        {"https://play.example.com/store/apps/details?id=knuckle.alley", true},
        {"https://example.com", true},
        {"http://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"HTTPS://example.com", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases) {
        EXPECT_EQ(UrlOpener::Current().Open(url), allowed) << url;
    }
    EXPECT_EQ(opener.Opened().size(), 2u);
    UrlOpener::SetCurrent(nullptr);
    EXPECT_FALSE(UrlOpener::Current().Open("https://example.com")) << "the default opens nothing";
}

TEST(PlatformServices, HapticsDefaultsToSilenceAndCanBeReplaced) {
    Haptics::Current().Vibrate(1, 0.5f, 0.2f); // nothing installed: no effect, no crash
    RecordingHaptics recorder;
    Haptics::SetCurrent(&recorder);
    Haptics::Current().Vibrate(0.8f, 0.3f, 0.1f);
    Haptics::Current().Stop();
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_EQ(recorder.Requests()[0].amplitude, 0.8f);
    EXPECT_EQ(recorder.Stops(), 1);
    Haptics::SetCurrent(nullptr);
}

} // namespace
