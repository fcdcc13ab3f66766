/*
 * Drives two on-screen buttons with synthetic SDL mouse and finger events and checks which key
 * codes the input state reports. Each button carries a key code, so a press over it has to show up
 * as that key. Events wait in SDL's queue until the world steps, which is why the tests push, step
 * and then assert.
 */
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/touch_controls.h"
#include "platform_fixture.h"

namespace {

using namespace engine;

// Two touch buttons side by side in the lower half of the 1280×720 window.
class PointerInputTest : public platform_testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ASSERT_EQ(Screen::Width(), 1280);
        ASSERT_EQ(Screen::Height(), 720);
        GameObject* canvas = _world->CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        // The reference size equals the window size, so one canvas unit is one window pixel and
        // the positions below can be compared directly with event coordinates.
        canvas->AddComponent<Canvas>()->SetReferenceResolution(Vec2(1280, 720));
        _left = MakeButton(canvas, Vec2(320, 180), KeyCode::Z);
        _right = MakeButton(canvas, Vec2(960, 180), KeyCode::X);
        _world.Step();
    }
    TouchButton* MakeButton(GameObject* canvas, Vec2 centre, int key) {
        GameObject* object = _world->CreateGameObject("Button", canvas);
        auto* rect = object->AddComponent<RectTransform>();
        // Both anchors sit at the parent's lower-left corner, making the position an offset from
        // there. With a 200 by 200 size, the left button covers x 220 to 420 and y 80 to 280,
        // counted upwards.
        rect->SetAnchors(Vec2(0, 0), Vec2(0, 0));
        rect->SetAnchoredPosition(centre);
        rect->SetSizeDelta(Vec2(200, 200));
        object->AddComponent<Image>();
        auto* button = object->AddComponent<TouchButton>();
        button->SetKeyCode(key);
        return button;
    }
    // Window coordinates: origin top-left, as SDL reports them.
    void Mouse(bool down, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    // SDL gives finger positions as fractions of the window with y running down, so (0.25, 0.75)
    // is pixel (320, 540), the centre of the left button.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }

    TouchButton* _left = nullptr;
    TouchButton* _right = nullptr;
};

TEST_F(PointerInputTest, TheMouseActsAsATouch) {
    Mouse(true, 320, 720 - 180);
    _world.Step();
    EXPECT_TRUE(_left->IsHeld());
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::Z));
    EXPECT_TRUE(Input().GetKeyDown(KeyCode::Mouse0));
    Mouse(false, 320, 720 - 180);
    _world.Step();
    EXPECT_TRUE(Input().GetKeyUp(KeyCode::Z));

    Mouse(true, 320, 180); // upper half: nothing there
    _world.Step();
    EXPECT_FALSE(_left->IsHeld());
    Mouse(false, 320, 180);
    _world.Step();
}

TEST_F(PointerInputTest, SeveralFingersHoldSeveralButtons) {
    Finger(SDL_FINGERDOWN, 11, 0.25f, 0.75f);
    Finger(SDL_FINGERDOWN, 12, 0.75f, 0.75f);
    _world.Step();
    EXPECT_TRUE(Input().GetKey(KeyCode::Z));
    EXPECT_TRUE(Input().GetKey(KeyCode::X));
    // Only finger 11 lifts, so X has to stay held by finger 12.
    Finger(SDL_FINGERUP, 11, 0.25f, 0.75f);
    _world.Step();
    EXPECT_FALSE(Input().GetKey(KeyCode::Z));
    EXPECT_TRUE(Input().GetKey(KeyCode::X));

    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); // the other finger's release will never come
    _world.Step();
    _world.Step();
    EXPECT_FALSE(Input().GetKey(KeyCode::X));
    EXPECT_FALSE(_right->IsHeld());
}

} // namespace
