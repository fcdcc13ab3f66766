/*
 * Feeds a virtual SDL pad through the platform into the input system and checks the keys, axes and
 * captures that come out. The fixture attaches and opens the pad before a test body starts. Its
 * helpers set raw axis or button values and step the world once, so the expectations after a call
 * read the very frame in which the change arrived. The mapping test builds its own world and
 * platform, because it needs a pad SDL does not know. The last tests cover the URL opener and
 * haptics, whose current object is shared by the whole process and is reset before each test ends.
 */
#include "engine/platform/haptics.h"
#include "engine/platform/private/controllers.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/ui_navigation.h"
#include "platform_fixture.h"
#include "support/temp_content.h"

#include <algorithm>
#include <fstream>

namespace {

using namespace engine;

// A virtual pad SDL maps as a standard game controller: axes and buttons in SDL's own order.
class ControllerTest : public platform_testing::PlatformFixture {
protected:
    void SetUp() override {
        // The hidden test window never has focus, and SDL ignores pads of unfocused apps otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The base goes first because the pad is attached to the SDL that the platform has
        // started.
        PlatformFixture::SetUp();
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        _index = index;
        // SDL's virtual setters take an open joystick rather than a device index, so the test
        // holds a handle of its own beside the platform's.
        _pad = SDL_JoystickOpen(index);
        ASSERT_NE(_pad, nullptr) << SDL_GetError();
        _world.Step(); // the platform opens the controller from the device-added event
    }
    void TearDown() override {
        // The pad goes before the base destroys the platform. After the unplugging test the handle
        // is null and the index already detached; SDL answers such calls with an error and does
        // nothing more.
        SDL_JoystickClose(_pad);
        SDL_JoystickDetachVirtual(_index);
        PlatformFixture::TearDown();
    }
    // Takes x to the right and y upwards, both from -1 to 1. SDL's vertical axis grows downwards,
    // hence the minus: Stick(0, -1) writes +32767 and is read as UpDown -1. Scaling by 32767 keeps
    // both ends inside Sint16; 0.1 becomes 3276. Both axes are set before the one step, so a move
    // from right to down is a single frame for the game.
    void Stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y * 32767));
        _world.Step();
    }
    // One call is one frame. A press and its release need two calls, or the game would have no
    // frame in which to see the key go down.
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(_pad, button, down ? 1 : 0);
        _world.Step();
    }

    // The device index that detaching asks for; -1 until a pad is attached.
    int _index = -1;
    SDL_Joystick* _pad = nullptr;
};

TEST_F(ControllerTest, StickDrivesTheAxesAndEachArrowOncePerCrossing) {
    Stick(0.1f, 0); // inside the dead zone
    EXPECT_EQ(Input().GetAxis(Axis::LeftRight), 0);
    Stick(1, 0);
    // The raw value passes through a float division, so full deflection is compared with a
    // tolerance, while the dead zone must give exactly 0.
    EXPECT_NEAR(Input().GetAxis(Axis::LeftRight), 1, 1e-3f);
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::RightArrow));
    // 0.9 is still on the far side of the crossing: the arrow stays held, and wobbling there must
    // not count as a second press.
    Stick(0.9f, 0);
    EXPECT_FALSE(Input().GetKeyDown(KeyCode::RightArrow));
    EXPECT_TRUE(Input().GetKey(KeyCode::RightArrow));
    Stick(0, -1);
    // The stick went straight from right to down, so one frame carries both the release of one
    // arrow and the press of the other.
    EXPECT_TRUE(Input().GetKeyUp(KeyCode::RightArrow));
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::DownArrow));
    EXPECT_NEAR(Input().GetAxis(Axis::UpDown), -1, 1e-3f);
    Stick(0, 0);
    EXPECT_EQ(Input().GetAxis(Axis::UpDown), 0);
    EXPECT_FALSE(Input().GetKey(KeyCode::DownArrow));

    // The pad works like the stick.
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::LeftArrow));
    // A direction button has no travel in between, so the axis is exactly -1.
    EXPECT_EQ(Input().GetAxis(Axis::LeftRight), -1);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_TRUE(Input().GetKeyUp(KeyCode::LeftArrow));
}

TEST_F(ControllerTest, ButtonsPunchKickGrabJumpDefendAndPowerUp) {
    // The default layout, pad button to the key code it presses. Start and Back share Escape; this
    // works in the loop because each button is let go before the next goes down, so each gives its
    // own press and release.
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
        // A frame with nothing new from the pad: the key must stay held while its down edge, which
        // belongs to one frame, is gone.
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
        // -16000 is (32768 - 16000) / 65535 of the travel, about 0.26, and so short of the half
        // that fires.
        _world.Step();
        EXPECT_FALSE(Input().GetKey(code)) << "a light touch";
        SDL_JoystickSetVirtualAxis(_pad, axis, 32767);
        _world.Step();
        EXPECT_TRUE(Input().GetKeyDown(code));
        // Back to the lowest raw value, not to 0, which would be the middle of the travel.
        SDL_JoystickSetVirtualAxis(_pad, axis, -32768);
        _world.Step();
        EXPECT_TRUE(Input().GetKeyUp(code));
    }
}

// Menus read A and B apart from jump and grab: A presses, B goes back.
TEST_F(ControllerTest, AAndBAlsoPressTheMenuKeys) {
    // The same two buttons press Space and C in the layout test above; these codes come in
    // addition to those, so a menu can listen without depending on the action keys.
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
    // Both keys must be held first, or the checks after the unplugging would pass without proving
    // anything.
    ASSERT_TRUE(Input().GetKey(KeyCode::V) && Input().GetKey(KeyCode::LeftArrow));
    SDL_JoystickClose(_pad);
    // Cleared so that TearDown does not close the same handle twice.
    _pad = nullptr;
    SDL_JoystickDetachVirtual(_index);
    // The test sent no release for either input, so the keys can only come up through the removal
    // handled in this step.
    _world.Step();
    EXPECT_FALSE(Input().GetKey(KeyCode::V));
    EXPECT_FALSE(Input().GetKey(KeyCode::LeftArrow));
}

TEST_F(ControllerTest, ReboundButtonsPressTheirActionsAndAWaitTakesTheNextPress) {
    // A reference to the input system's own bindings: what is bound here applies to the frames
    // stepped afterwards.
    InputBindings& bindings = _world->GetSystem<InputSystem>()->Bindings();
    // Jump on Y: Kick, whose button that was, takes A in exchange.
    bindings.Bind(InputDevice::Controller, InputAction::Jump, static_cast<int>(PadButton::North));
    // The left shoulder pressed P by default, so the exchange hands P to the left direction
    // button, as the last row below expects.
    bindings.Bind(InputDevice::Controller, InputAction::WalkLeft, static_cast<int>(PadButton::LeftShoulder));
    const std::pair<SDL_GameControllerButton, int> cases[] = {
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::Space},
        {SDL_CONTROLLER_BUTTON_A, KeyCode::X},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::LeftArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::P},
    };
    for (const auto& [button, code] : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(button));
        Button(button, true);
        EXPECT_TRUE(Input().GetKeyDown(code));
        Button(button, false);
        EXPECT_TRUE(Input().GetKeyUp(code));
    }
    // The walk binding has to drive the axis too, not just the arrow key checked in the loop.
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    EXPECT_EQ(Input().GetAxis(Axis::LeftRight), -1) << "the bound walk button walks";
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);

    // From here the next press is an answer to the wait and is kept from the game. X still has its
    // default action, the punch on Z, so a leak would show as Z held.
    bindings.BeginCapture();
    Button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_FALSE(Input().GetKey(KeyCode::Z));
    EXPECT_FALSE(Input().GetKey(PadKey(PadButton::West))) << "not even the menus see it";
    const std::optional<InputCapture> captured = Input().Captured();
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->device, InputDevice::Controller);
    EXPECT_EQ(captured->input, static_cast<int>(PadButton::West));
    bindings.EndCapture();
    // The wait is over, but this release belongs to the captured press. The game never saw Z go
    // down, so it must not see it come up.
    Button(SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_FALSE(Input().GetKeyUp(KeyCode::Z));
    // A fresh press after the wait acts normally again.
    Button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::Z));
}

// A pad SDL has no mapping for is only a joystick; a mapping in SDL's database form, read before it
// connects, makes it a controller whose buttons play like any other's.
TEST(ControllerMappings, AnUnknownPadPlaysOnceAMappingFileNamesIt) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The last argument 0 keeps a video driver that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Declared before the platform so that it is destroyed after it, the same order the fixture
    // keeps in its TearDown.
    testing_support::TestWorld world;
    PlatformOptions options;
    options.hidden = true;
    options.vsync = false;
    auto platform = Platform::Create(options);
    ASSERT_TRUE(platform) << platform.GetError().message;
    InstallPlatform(world.world(), **platform);
    // A reference to the live state, so each check reads what the latest step left there.
    const auto& state = world->GetSystem<InputSystem>()->State();
    // Plugged in: its button 0 is nothing to the game.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    world.Step();
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    world.Step();
    EXPECT_FALSE(state.GetKey(KeyCode::Z)) << "no mapping: not a controller";
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(stick), guid, sizeof guid);
    // The GUID text has two hex digits a byte, so characters 4 to 7 are bytes 2 and 3, where SDL
    // puts the checksum of the name.
    std::fill(guid + 4, guid + 8, '0'); // a database entry carries no name checksum
    // The pad is taken away and the removal stepped through, so that the platform meets it as a
    // new device once the mapping is known.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    world.Step();

    testing_support::TempDir dir;
    const std::string file = dir.File("gamecontrollerdb.txt");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // file is read. SDL takes an entry only if its platform field names the running system, and
    // the comment line is not an entry, which makes the count 1.
    std::ofstream(file) << "# a comment\n"
                        << guid << ",Alley Test Pad,a:b1,b:b2,x:b0,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
    testing_support::LogCapture log;
    Controllers::AddMappings(file);
    EXPECT_TRUE(log.Contains("game controller mappings: 1 from gamecontrollerdb.txt"));
    // Attached with the same arguments as before, so that its GUID matches the entry written
    // above.
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    stick = SDL_JoystickOpen(index);
    world.Step();
    EXPECT_TRUE(log.Contains("game controller connected: Alley Test Pad"));
    SDL_JoystickSetVirtualButton(stick, 0, 1); // mapped as x: West, the punch
    world.Step();
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Z));
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    world.Step();

    // A file with no mappings in it adds none, and a missing one is no file to read: no harm either way.
    std::ofstream(file, std::ios::trunc) << "\x01\x02 not a mapping";
    // Nothing is asserted for these two calls; it is enough that they return.
    Controllers::AddMappings(file);
    Controllers::AddMappings(dir.File("missing.txt"));
}

TEST(PlatformServices, OnlyWellFormedHttpsAddressesAreOpened) {
    RecordingUrlOpener opener;
    // The recorder is a local, so the default has to be put back before it goes out of scope.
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
    // Only the first two rows are allowed, and refused addresses must not reach the opener at all.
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
    // The first Vibrate ran before the recorder was installed, and Stop is counted apart, which
    // leaves one request.
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_EQ(recorder.Requests()[0].amplitude, 0.8f);
    EXPECT_EQ(recorder.Stops(), 1);
    Haptics::SetCurrent(nullptr);
}

} // namespace
