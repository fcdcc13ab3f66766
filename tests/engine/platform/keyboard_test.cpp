/*
 * Follows keys from SDL events to the codes, edges and axes that the game reads. The window tests
 * queue events and then step the world, so events queued together land in one frame. The
 * bound-keyboard tests do without a window and run each frame by hand: BeginFrame, then OnKey with
 * the key, then Emit, which writes codes into the InputState by way of the bindings. Those writes
 * can be logged and applied to another state, which is how replay is tested.
 */
#include "engine/core/component.h"
#include "engine/platform/keyboard_input.h"
#include "platform_fixture.h"

namespace {

using namespace engine;

TEST(KeyMapping, SdlKeysMapToTheGamesCodes) {
    // Digits keep their character codes, so the 1 key is 49 and the 8 key 56. The system's back
    // key acts as Escape. Keys without a code here, such as the keypad's 5, must give None and not
    // a neighbour's code.
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_z, KeyCode::Z},
        {SDLK_x, KeyCode::X},
        {SDLK_c, KeyCode::C},
        {SDLK_v, KeyCode::V},
        {SDLK_p, KeyCode::P},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_1, 49},
        {SDLK_8, 56},
        {SDLK_F11, KeyCode::F11},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_LALT, KeyCode::LeftAlt},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_KP_5, KeyCode::None},
        {SDLK_VOLUMEUP, KeyCode::None},
    };
    for (const auto& [sdl, code] : cases) {
        EXPECT_EQ(KeyCodeFromSdl(sdl), code) << SDL_GetKeyName(sdl);
    }
}

class KeyboardTest : public platform_testing::PlatformFixture {};

TEST_F(KeyboardTest, KeysReachTheGameAsCodesAndNamedAxes) {
    Key(SDLK_RIGHT, true);
    Key(SDLK_z, true);
    _world.Step();
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::RightArrow));
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::Z));
    EXPECT_EQ(Input().GetAxis(Axis::LeftRight), 1);
    EXPECT_EQ(Input().GetAxis(Axis::UpDown), 0);

    Key(SDLK_z, true, true); // auto-repeat is not a new press
    Key(SDLK_LEFT, true);    // both sides held cancel out
    // S walks down as the Down arrow does, so UpDown becomes -1 in the same frame.
    Key(SDLK_s, true);
    _world.Step();
    EXPECT_FALSE(Input().GetKeyDown(KeyCode::Z));
    EXPECT_TRUE(Input().GetKey(KeyCode::Z));
    EXPECT_EQ(Input().GetAxis(Axis::LeftRight), 0);
    EXPECT_EQ(Input().GetAxis(Axis::UpDown), -1);

    // Left is still held from the frame before, so letting go of Right takes the axis from 0 to
    // -1: it follows the keys held now, not the latest event.
    Key(SDLK_RIGHT, false);
    Key(SDLK_z, false);
    _world.Step();
    EXPECT_TRUE(Input().GetKeyUp(KeyCode::Z));
    EXPECT_FALSE(Input().GetKey(KeyCode::Z));
    EXPECT_EQ(Input().GetAxis(Axis::LeftRight), -1);
}

// Keeps the pause calls in order, so a test can tell a repeated call from a single one.
class PauseProbe : public Behaviour {
    KA_COMPONENT(PauseProbe)
public:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

TEST_F(KeyboardTest, FocusLossPausesTheGameAndLetsGoOfHeldKeys) {
    // The fixture has already drained the start-up window events, so the probe hears only the
    // changes made below.
    auto* probe = _world->CreateGameObject("Probe")->AddComponent<PauseProbe>();
    Key(SDLK_v, true);
    _world.Step();
    ASSERT_TRUE(Input().GetKey(KeyCode::V));

    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    _world.Step();
    EXPECT_EQ(probe->calls, std::vector<bool>{true});
    EXPECT_TRUE(_world->ApplicationPaused());
    // No key-up event was pushed; the release has to come from the loss of focus itself, or V
    // would stay held after the return.
    EXPECT_FALSE(Input().GetKey(KeyCode::V)) << "the release happened while away";

    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    _world.Step();
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(_world->ApplicationPaused());
}

// The keyboard through the player's bindings, without a window: what it writes is what a replay keeps.
TEST(BoundKeyboard, ReboundKeysPressTheActionsCodesAndTheRecordingKeepsThoseCodes) {
    InputBindings bindings;
    bindings.Bind(InputDevice::Keyboard, InputAction::Punch, 'j');
    bindings.Bind(InputDevice::Keyboard, InputAction::WalkLeft, 'a'); // A is no longer a spare walk key
    bindings.Bind(InputDevice::Keyboard, InputAction::WalkRight, 'l');
    InputState state;
    std::vector<InputWrite> recording;
    state.SetWriteLog(&recording);
    KeyboardInput keyboard;
    // One frame in the order the input needs: start the frame, take in the key event, then write
    // the result through the bindings.
    const auto frame = [&](int key, bool down) {
        state.BeginFrame();
        keyboard.OnKey(key, down);
        keyboard.Emit(state, bindings);
    };
    frame('j', true);
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Z));
    frame('j', false);
    EXPECT_TRUE(state.GetKeyUp(KeyCode::Z));
    frame(KeyCode::Z, true);
    EXPECT_FALSE(state.GetKey(KeyCode::Z)) << "Z's punch moved to J";
    frame(KeyCode::Z, false);
    frame('l', true);
    EXPECT_EQ(state.GetAxis(Axis::LeftRight), 1);
    EXPECT_TRUE(state.GetKeyDown(KeyCode::RightArrow)) << "a bound walk key makes moves as the arrows do";
    frame('l', false);
    frame('d', true);
    EXPECT_EQ(state.GetAxis(Axis::LeftRight), 1) << "D bound to nothing still walks";
    frame('d', false);
    // WalkRight moved to L, so the right arrow no longer walks, unlike D, which was never bound to
    // anything else.
    frame(KeyCode::RightArrow, true);
    EXPECT_EQ(state.GetAxis(Axis::LeftRight), 0);
    frame(KeyCode::RightArrow, false);
    // Logging stops here, so the vector is complete before it is read below.
    state.SetWriteLog(nullptr);

    // Played back on the default bindings, the recording punches and walks just the same.
    InputState replayed;
    std::vector<int> downs;
    for (const InputWrite& write : recording) {
        // Apply takes no bindings: the log already holds the action codes, so a replay does not
        // depend on the player's settings.
        replayed.Apply(write);
        if (write.kind == InputWrite::Kind::Down) {
            downs.push_back(write.key);
        }
    }
    // J gives the punch code Z and then its own code, and L gives RightArrow and then its own. D
    // adds only itself. The Z key and the right arrow, whose actions moved away, write no press at
    // all.
    EXPECT_EQ(downs, (std::vector<int>{KeyCode::Z, 'j', KeyCode::RightArrow, 'l', 'd'}));
}

TEST(BoundKeyboard, WaitingForAPressTakesThePressAndItsReleaseAwayFromTheGame) {
    InputBindings bindings;
    InputState state;
    KeyboardInput keyboard;
    const auto frame = [&](int key, bool down) {
        state.BeginFrame();
        keyboard.OnKey(key, down);
        keyboard.Emit(state, bindings);
    };
    frame(KeyCode::Return, true); // the press that opened the wait is the game's, and so is its release
    // Begun after Return went down, so that Return is outside the wait and Escape is the first
    // press inside it.
    bindings.BeginCapture();
    frame(KeyCode::Escape, true);
    EXPECT_FALSE(state.GetKey(KeyCode::Escape));
    const std::optional<InputCapture> captured = state.Captured();
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->device, InputDevice::Keyboard);
    EXPECT_EQ(captured->input, KeyCode::Escape);
    bindings.EndCapture();
    // The wait has ended, yet the release is still withheld, because the game never received the
    // press it belongs to.
    frame(KeyCode::Escape, false);
    EXPECT_FALSE(state.GetKeyUp(KeyCode::Escape));
    frame(KeyCode::Return, false);
    EXPECT_TRUE(state.GetKeyUp(KeyCode::Return));
    frame(KeyCode::Escape, true);
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Escape)) << "after the wait Escape goes back again";
}

} // namespace
