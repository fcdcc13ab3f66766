/*
 * Plays finger events on a canvas and checks the axes, key edges and looks that the on-screen
 * controls produce. The fixture builds one stick and one punch button; a test queues pointer
 * events, steps the world, then reads the input state or the components. Edges such as GetKeyDown
 * belong to a single frame, so they are read right after the step that caused them. A finger stays
 * with the control it went down on until it lifts, the control is switched off or the scene
 * changes. The last test adds a scripted keyboard source to check when the controls hide and
 * return.
 */
#include "engine/ui/canvas_group.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/touch_controls_visibility.h"
#include "ui_fixture.h"

namespace {

using namespace engine;

constexpr int64_t Finger1 = 1;
constexpr int64_t Finger2 = 2;

// The stick sits at canvas (200, 200) with a 100-unit radius; the punch button at (1100, 150).
class TouchControlsTest : public ui_testing::UiFixture {
protected:
    // The closing step gives the new components a full frame before a test touches them. Input is
    // handled ahead of a component's Start, so without it the first touch would reach controls
    // that have not started.
    void SetUp() override {
        UiFixture::SetUp();
        _stickObject = Element(CanvasObject(), "Stick", Vec2(0, 0), Vec2(200, 200), Vec2(200, 200));
        _stick = _stickObject->AddComponent<TouchJoystick>();
        _stick->SetRadius(100);
        // The expected values below rest on these settings. An offset of length d, in radii, gives
        // the value (d - 0.1) / 0.9, limited to 0..1, and the press and release thresholds apply
        // to that value, not to the raw offset.
        _stick->SetDeadZone(0.1f);
        _stick->SetThresholds(0.5f, 0.35f);
        GameObject* punch = Element(CanvasObject(), "Punch", Vec2(0, 0), Vec2(1100, 150), Vec2(120, 120));
        _punch = punch->AddComponent<TouchButton>();
        _punch->SetKeyCode(KeyCode::Z);
        _world.Step();
    }

    // Moves finger 1, already down on the stick, to an offset (in stick radii) from its centre.
    void StickAt(Vec2 offset) {
        // The factor 100 repeats the radius from SetUp and holds for an unscaled stick only; the
        // scaled test sends its own pixel distances. The centre is read anew on each call because
        // a floating stick moves it.
        Pointer(Finger1, PointerPhase::Move, _stick->CenterOnScreen() + offset * 100.0f);
        _world.Step();
    }

    GameObject* _stickObject = nullptr;
    TouchJoystick* _stick = nullptr;
    TouchButton* _punch = nullptr;
};

// The finger stays down through all the cases, so each one also shows that the value follows from
// the present position and not from the path taken to it.
TEST_F(TouchControlsTest, StickFeedsTheNamedAxesPastItsDeadZone) {
    Pointer(Finger1, PointerPhase::Down, Vec2(200, 200));
    _world.Step();
    EXPECT_TRUE(_stick->IsHeld());
    struct Case {
        Vec2 offset;
        float leftRight, upDown;
    };
    const Case cases[] = {
        {{0.05f, 0}, 0, 0},         // inside the dead zone
        {{0.55f, 0}, 0.5f, 0},      // (0.55 - 0.1) / 0.9
        {{0, -1}, 0, -1},           // the rim
        {{-3, 0}, -1, 0},           // beyond the rim clamps
        {{0.6f, 0.8f}, 0.6f, 0.8f}, // on the rim diagonally
    };
    for (const Case& c : cases) {
        // The dead zone works on the length of the offset, not on each axis. For (0.6, 0.8) the
        // length is 1 and the direction is kept, giving (0.6, 0.8); cutting each axis separately
        // would give about (0.556, 0.778).
        StickAt(c.offset);
        SCOPED_TRACE(std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y));
        EXPECT_NEAR(Input().GetAxis(Axis::LeftRight), c.leftRight, 1e-4f);
        EXPECT_NEAR(Input().GetAxis(Axis::UpDown), c.upDown, 1e-4f);
    }
    // The finger lifts far from the stick, so the release has to be matched by finger id and not
    // by position.
    Pointer(Finger1, PointerPhase::Up, Vec2(0, 0));
    _world.Step();
    EXPECT_EQ(Input().GetAxis(Axis::LeftRight), 0);
    EXPECT_EQ(Input().GetAxis(Axis::UpDown), 0);
}

TEST_F(TouchControlsTest, EachArrowGoesDownOncePerCrossingEvenWhenTheThumbTrembles) {
    // Both modes can share one path because the finger lands on the stick's resting centre, which
    // makes the offsets equal. Each pass must end with the finger lifted and the arrows up, or the
    // next would start with keys already held.
    for (const TouchJoystick::Mode mode : {TouchJoystick::Mode::Fixed, TouchJoystick::Mode::Floating}) {
        SCOPED_TRACE(mode == TouchJoystick::Mode::Fixed ? "fixed" : "floating");
        _stick->SetMode(mode);
        Pointer(Finger1, PointerPhase::Down, Vec2(200, 200));
        _world.Step();
        // Value along +x: the press threshold 0.5 is at offset 0.55, the release 0.35 at 0.415.
        const float path[] = {0.2f, 0.5f, 0.56f, 0.53f, 0.57f, 0.45f, 0.6f, 0.9f, 0.3f, 0.6f, 0.2f};
        // Offset 0.5 gives 0.444, too little to press; 0.56 gives 0.511 and presses. The dips to
        // 0.53 (0.478) and 0.45 (0.389) stay above the release value 0.35, so the returns to 0.57
        // and 0.6 make no new press. Offset 0.3 gives 0.222 and releases, which lets the following
        // 0.6 press again.
        const bool expectedDown[] = {false, false, true,  false, false, false,
                                     false, false, false, true,  false};
        int rightDowns = 0, rightUps = 0;
        for (size_t i = 0; i < std::size(path); ++i) {
            StickAt(Vec2(path[i], 0));
            EXPECT_EQ(Input().GetKeyDown(KeyCode::RightArrow), expectedDown[i]) << "step " << i;
            rightDowns += Input().GetKeyDown(KeyCode::RightArrow) ? 1 : 0;
            rightUps += Input().GetKeyUp(KeyCode::RightArrow) ? 1 : 0;
            EXPECT_FALSE(Input().GetKeyDown(KeyCode::LeftArrow) || Input().GetKeyDown(KeyCode::UpArrow) ||
                         Input().GetKeyDown(KeyCode::DownArrow));
        }
        EXPECT_EQ(rightDowns, 2);
        EXPECT_EQ(rightUps, 2);
        // A diagonal holds both of its arrows, each pressed once.
        StickAt(Vec2(-0.7f, 0.7f));
        // The offset (-0.7, 0.7) is about 0.99 long and gives roughly 0.7 on each axis, so both
        // arrows pass 0.5 in the same frame.
        EXPECT_TRUE(Input().GetKeyDown(KeyCode::LeftArrow));
        EXPECT_TRUE(Input().GetKeyDown(KeyCode::UpArrow));
        StickAt(Vec2(-0.72f, 0.69f));
        EXPECT_TRUE(Input().GetKey(KeyCode::LeftArrow) && Input().GetKey(KeyCode::UpArrow));
        EXPECT_FALSE(Input().GetKeyDown(KeyCode::LeftArrow) || Input().GetKeyDown(KeyCode::UpArrow));
        Pointer(Finger1, PointerPhase::Up, Vec2(0, 0));
        _world.Step();
        EXPECT_TRUE(Input().GetKeyUp(KeyCode::LeftArrow) && Input().GetKeyUp(KeyCode::UpArrow));
        EXPECT_FALSE(Input().GetKey(KeyCode::LeftArrow) || Input().GetKey(KeyCode::UpArrow));
    }
}

TEST_F(TouchControlsTest, FloatingStickCentresWhereTheFingerLandsAndReturnsOnRelease) {
    GameObject* base = Element(_stickObject, "Base", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(160, 160));
    GameObject* thumb = Element(base, "Thumb", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(60, 60));
    _stick->SetParts(base->GetComponent<RectTransform>(), thumb->GetComponent<RectTransform>());
    _stick->SetMode(TouchJoystick::Mode::Floating);
    _world.Step();
    // Taken after a step and before any touch, so that it is the resting centre the release must
    // bring back.
    const Vec2 rest = _stick->CenterOnScreen();

    // The floating stick takes a touch anywhere on its area, off its resting centre.
    const Vec2 landing(260, 150);
    Pointer(Finger1, PointerPhase::Down, landing);
    _world.Step();
    // Measured from the resting centre, this landing would be (60, -50) away, about 78 units, and
    // well outside the dead zone.
    EXPECT_EQ(_stick->Value(), Vec2(0, 0)) << "the landing point is the new centre";
    EXPECT_NEAR(base->GetComponent<RectTransform>()->ScreenRect().Center().x, landing.x, 0.01f);
    Pointer(Finger1, PointerPhase::Move, landing + Vec2(-100, 0));
    _world.Step();
    EXPECT_NEAR(Input().GetAxis(Axis::LeftRight), -1, 1e-4f);
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::LeftArrow));
    EXPECT_NEAR(thumb->GetComponent<RectTransform>()->ScreenRect().Center().x, landing.x - 100, 0.01f);

    Pointer(Finger1, PointerPhase::Up, landing);
    _world.Step();
    EXPECT_NEAR(_stick->CenterOnScreen().x, rest.x, 0.01f);
    EXPECT_NEAR(_stick->CenterOnScreen().y, rest.y, 0.01f);

    // The fixed stick measures from its own centre, wherever the finger lands on it.
    _stick->SetMode(TouchJoystick::Mode::Fixed);
    // No move follows: in fixed mode the landing itself already counts as a deflection, here 0.6
    // of the radius or a value of about 0.556.
    Pointer(Finger1, PointerPhase::Down, rest + Vec2(60, 0));
    _world.Step();
    EXPECT_NEAR(_stick->Value().x, (0.6f - 0.1f) / 0.9f, 1e-4f);
}

TEST_F(TouchControlsTest, AScaledStickReachesItsRimAndCarriesItsPartsAtItsOwnScale) {
    // Made half as large again by the player's layout: the rim is 150 pixels out, not 100.
    GameObject* base = Element(_stickObject, "Base", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(160, 160));
    GameObject* thumb = Element(base, "Thumb", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(60, 60));
    _stick->SetParts(base->GetComponent<RectTransform>(), thumb->GetComponent<RectTransform>());
    _stickObject->transform().SetLocalScale(Vec3(1.5f, 1.5f, 1));
    _world.Step();
    // Asked of the stick after the scaled layout has been stepped, so the distances below do not
    // depend on which point the scale is applied about.
    const Vec2 centre = _stick->CenterOnScreen();
    Pointer(Finger1, PointerPhase::Down, centre);
    _world.Step();
    // 75 of 150 pixels is half the radius and gives 0.444. If the scale were left out, 75 of 100
    // would give 0.722.
    Pointer(Finger1, PointerPhase::Move, centre + Vec2(75, 0));
    _world.Step();
    EXPECT_NEAR(_stick->Value().x, (0.5f - 0.1f) / 0.9f, 1e-4f) << "half way to the rim";
    Pointer(Finger1, PointerPhase::Move, centre + Vec2(150, 0));
    _world.Step();
    EXPECT_NEAR(_stick->Value().x, 1, 1e-4f);
    // The thumb is a child of the scaled stick, so 150 pixels on screen are 100 units of its own.
    // Using the pixel distance as a local offset would put it 225 pixels out.
    EXPECT_NEAR(thumb->GetComponent<RectTransform>()->ScreenRect().Center().x, centre.x + 150, 0.01f)
        << "the thumb sits under the finger at the rim";
    Pointer(Finger1, PointerPhase::Up, centre);
    _world.Step();

    // Floating, the base goes under the finger at the stick's scale too.
    _stick->SetMode(TouchJoystick::Mode::Floating);
    // The same conversion applies to the base: 60 pixels taken as local units would land it at 90,
    // which the 0.01 tolerance rejects.
    const Vec2 landing = centre + Vec2(60, -40);
    Pointer(Finger1, PointerPhase::Down, landing);
    _world.Step();
    EXPECT_NEAR(base->GetComponent<RectTransform>()->ScreenRect().Center().x, landing.x, 0.01f);
    EXPECT_NEAR(base->GetComponent<RectTransform>()->ScreenRect().Center().y, landing.y, 0.01f);
}

TEST_F(TouchControlsTest, TwoFingersWorkTheStickAndAButtonTogether) {
    Pointer(Finger1, PointerPhase::Down, Vec2(200, 200));
    _world.Step();
    StickAt(Vec2(-0.9f, 0));
    EXPECT_TRUE(Input().GetKey(KeyCode::LeftArrow));

    Pointer(Finger2, PointerPhase::Down, Vec2(1100, 150));
    _world.Step();
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::Z));
    EXPECT_TRUE(Input().GetKey(KeyCode::LeftArrow)) << "the stick keeps its own finger";
    // A step without new events separates the edge from the hold: KeyDown has passed while the key
    // stays held.
    _world.Step();
    EXPECT_TRUE(Input().GetKey(KeyCode::Z));
    EXPECT_FALSE(Input().GetKeyDown(KeyCode::Z));

    // Finger 2 slides off the button: the key stays held until it lifts.
    Pointer(Finger2, PointerPhase::Move, Vec2(900, 400));
    _world.Step();
    EXPECT_TRUE(Input().GetKey(KeyCode::Z));
    Pointer(Finger2, PointerPhase::Up, Vec2(900, 400));
    _world.Step();
    EXPECT_TRUE(Input().GetKeyUp(KeyCode::Z));
    EXPECT_FALSE(Input().GetKey(KeyCode::Z));
    // Finger 2's press, slide and release must leave finger 1's deflection as it was: offset -0.9
    // still reads about -0.889.
    EXPECT_NEAR(Input().GetAxis(Axis::LeftRight), -(0.9f - 0.1f) / 0.9f, 1e-4f);
}

TEST_F(TouchControlsTest, TapWithinOneFrameStillGivesKeyDownAndUp) {
    Pointer(Finger2, PointerPhase::Down, Vec2(1100, 150));
    // Both events are queued before one step, so the press and the release fall in the same frame.
    // Looking only at whether the finger is down at the end of the frame would miss the tap.
    Pointer(Finger2, PointerPhase::Up, Vec2(1100, 150));
    _world.Step();
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::Z));
    EXPECT_TRUE(Input().GetKeyUp(KeyCode::Z));
    EXPECT_FALSE(Input().GetKey(KeyCode::Z));
}

TEST_F(TouchControlsTest, ControlsSwitchedOffMidPressLetGoOfTheirKeys) {
    Pointer(Finger1, PointerPhase::Down, Vec2(200, 200));
    Pointer(Finger2, PointerPhase::Down, Vec2(1100, 150));
    _world.Step();
    StickAt(Vec2(0, 0.9f));
    // An ASSERT, because the checks after the switch-off would pass without proving anything if
    // the keys had never gone down.
    ASSERT_TRUE(Input().GetKey(KeyCode::UpArrow) && Input().GetKey(KeyCode::Z));
    // Neither finger sends an Up in this test, so switching the objects off is the only thing that
    // can release the keys and centre the axis.
    _stickObject->SetActive(false);
    _punch->gameObject().SetActive(false);
    _world.Step();
    EXPECT_FALSE(Input().GetKey(KeyCode::UpArrow));
    EXPECT_FALSE(Input().GetKey(KeyCode::Z));
    EXPECT_EQ(Input().GetAxis(Axis::UpDown), 0);
}

TEST_F(TouchControlsTest, TouchesOffTheControlsAreIgnored) {
    Pointer(Finger1, PointerPhase::Down, Vec2(640, 600));
    _world.Step();
    // A control takes a finger when it goes down, not when it slides in: this one began on empty
    // canvas, so crossing the stick does not hold it.
    Pointer(Finger1, PointerPhase::Move, Vec2(200, 200));
    _world.Step();
    EXPECT_FALSE(_stick->IsHeld());
    EXPECT_FALSE(Input().GetKey(KeyCode::Z));
    EXPECT_EQ(_ui->HeldPointerCount(), 0);
}

} // namespace

namespace {

using namespace engine;

TEST_F(TouchControlsTest, AFloatingStickTouchedOnItsFirstFrameStillReturnsToItsRest) {
    // A new stick whose first frame already brings a touch: the input phase runs before its Start.
    GameObject* object = Element(CanvasObject(), "Stick2", Vec2(0, 0), Vec2(600, 200), Vec2(200, 200));
    GameObject* base = Element(object, "Base", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(160, 160));
    auto* stick = object->AddComponent<TouchJoystick>();
    // The thumb is null here: the stick has to work with a base alone.
    stick->SetParts(base->GetComponent<RectTransform>(), nullptr);
    stick->SetMode(TouchJoystick::Mode::Floating);
    Pointer(Finger1, PointerPhase::Down, Vec2(660, 150));
    _world.Step();
    Pointer(Finger1, PointerPhase::Up, Vec2(660, 150));
    _world.Step();
    // The base must go back to where it was built, at zero offset. A rest position first noted in
    // Start would already be the landing point, and the base would stay there.
    EXPECT_EQ(base->GetComponent<RectTransform>()->AnchoredPosition(), Vec2(0, 0));
}

TEST_F(TouchControlsTest, ASceneChangeLiftsTheFingersOfControlsThatSurviveIt) {
    // The root of the canvas is kept, so the button outlives the scene change and its held state
    // has to be cleared rather than destroyed with it.
    _world->DontDestroyOnLoad(&CanvasObject()->transform().Root()->gameObject());
    Pointer(Finger1, PointerPhase::Down, Vec2(1100, 150));
    _world.Step();
    ASSERT_TRUE(Input().GetKey(KeyCode::Z));
    _world->RequestSceneChange([](World&) {});
    _world.Step();
    EXPECT_FALSE(Input().GetKey(KeyCode::Z)) << "the punch is let go, not held for good";
    // Finger 1 never lifted, so a second finger is used to show that the button is free again.
    Pointer(Finger2, PointerPhase::Down, Vec2(1100, 150));
    _world.Step();
    EXPECT_TRUE(Input().GetKey(KeyCode::Z)) << "and the button takes a new finger";
}

TEST_F(TouchControlsTest, AHeldButtonShowsItIsPressedAndLetsGoOfItOnRelease) {
    GameObject* jump = Element(CanvasObject(), "Jump", Vec2(0, 0), Vec2(900, 150), Vec2(120, 120));
    auto* image = jump->GetComponent<Image>();
    image->SetColor(Color{1, 1, 1, 0.3f});
    auto* button = jump->AddComponent<TouchButton>();
    button->SetKeyCode(KeyCode::Space);
    _world.Step();

    Pointer(Finger1, PointerPhase::Down, Vec2(900, 150));
    _world.Step();
    // Only a lower bound is checked, well above the resting 0.3, which leaves the exact pressed
    // look open to change.
    EXPECT_GT(image->GetColor().a, 0.5f);
    _world.Step(3);
    EXPECT_GT(image->GetColor().a, 0.5f);
    Pointer(Finger1, PointerPhase::Up, Vec2(900, 150));
    _world.Step();
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.3f);

    // Switched off mid-press (a scene change, a menu): the look goes back with the key.
    Pointer(Finger1, PointerPhase::Down, Vec2(900, 150));
    _world.Step();
    // There is no step before the check: the colour has to be restored by the switch-off itself,
    // since an inactive button cannot rely on a later update.
    jump->SetActive(false);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.3f);
}

} // namespace

namespace {

// A keyboard source that presses one key on a chosen frame.
class KeyAt : public engine::InputSource {
public:
    KeyAt(int key, int frame) : _key(key), _frame(frame) {}
    // The frame is compared for equality, so a source must be added before its frame comes; one
    // set for a past frame does nothing. The key is released one frame after the press.
    void Poll(engine::InputState& state, int frame) override {
        if (frame == _frame) {
            state.PressKey(_key);
        } else if (frame == _frame + 1) {
            state.ReleaseKey(_key);
        }
    }

private:
    int _key, _frame;
};

// The controls hide once a key is used and come back at the first touch; their own presses (which
// are keys too) never hide them, and `alwaysShown` keeps them in view.
TEST_F(TouchControlsTest, ControlsHideForAKeyboardAndComeBackAtATouch) {
    auto* group = CanvasObject()->AddComponent<CanvasGroup>();
    auto* visibility = CanvasObject()->AddComponent<TouchControlsVisibility>();
    auto* input = _world->GetSystem<InputSystem>();
    const int now = _world->GetTime().frameCount;
    // The press is set two frames ahead, and the four steps that follow leave room for it, its
    // release and the hiding.
    input->AddSource(std::make_unique<KeyAt>(KeyCode::X, now + 2));
    _world.Step(4);
    EXPECT_TRUE(visibility->Hidden());
    EXPECT_FLOAT_EQ(group->Alpha(), 0);

    // A touch on the hidden punch button still presses it, and shows the controls.
    Pointer(Finger2, PointerPhase::Down, Vec2(1100, 150));
    _world.Step();
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::Z));
    EXPECT_FALSE(visibility->Hidden());
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    Pointer(Finger2, PointerPhase::Up, Vec2(1100, 150));
    // The button's Z goes through the same input state as keyboard keys, so the extra frames would
    // reveal a press or release wrongly taken for keyboard use.
    _world.Step(3);
    EXPECT_FALSE(visibility->Hidden()) << "the button's own key press does not hide the controls";

    visibility->alwaysShown = true;
    // The earlier source is still registered, but its frames have passed, so this Space is the
    // only new keyboard press.
    input->AddSource(std::make_unique<KeyAt>(KeyCode::Space, _world->GetTime().frameCount + 1));
    _world.Step(3);
    EXPECT_FALSE(visibility->Hidden());
}

} // namespace
