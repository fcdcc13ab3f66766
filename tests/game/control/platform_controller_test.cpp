/*
 * Runs two control components in a small test world and checks the result from outside. In one
 * test a joystick choice is saved to the preferences, then a rig is activated so that its setup
 * component applies the choice to two objects. In the other, scripted mouse and key events go
 * through the input system frame by frame while the platform controller counts clicks, turns its
 * body and locks its actions during a jump.
 */
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/control/joystick_setup.h"
#include "game/control/player_controller_platform.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "support/prefs_fixture.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ControlScene : public testing_support::PrefsTest {
protected:
    ControlScene() { input = &world->AddSystem<engine::InputSystem>(); }
    void Play(const std::string& text, int frames) {
        auto script = engine::ScriptedInput::Parse(text);
        // ASSERT_TRUE leaves only this helper: a script that does not parse is reported and no
        // frames are stepped, but the calling test goes on.
        ASSERT_TRUE(script) << script.GetError().message;
        input->AddSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
        world.Step(frames);
    }

    testing_support::TestWorld world;
    engine::InputSystem* input = nullptr;
};

// The stored joystick choice, including ones no scene has.
TEST_F(ControlScene, TheStoredChoiceShowsOnlyItsJoystick) {
    struct Case {
        int stored;
        bool firstActive, secondActive;
    };
    // The values 7 and -2 match neither object and must fall back to the first.
    for (const Case c :
         {Case{0, true, false}, Case{1, false, true}, Case{7, true, false}, Case{-2, true, false}}) {
        SCOPED_TRACE(c.stored);
        game::DataFunctions::SaveData(game::Config::PP_DynmJoy, c.stored);
        engine::GameObject* first = world->CreateGameObject("Fixed");
        engine::GameObject* second = world->CreateGameObject("Floating");
        engine::GameObject* rig = world->CreateGameObject("Rig");
        // The rig stays inactive until _joysticks is filled, because the component acts on the
        // list once the rig is activated.
        rig->SetActive(false);
        auto* setup = rig->AddComponent<game::JoystickSetup>();
        setup->_joysticks = {first, second};
        rig->SetActive(true);
        EXPECT_EQ(first->ActiveSelf(), c.firstActive);
        EXPECT_EQ(second->ActiveSelf(), c.secondActive);
    }
}

TEST_F(ControlScene, ThePlatformControllerChainsClicksWithinItsTerm) {
    engine::GameObject* body = world->CreateGameObject("Runner");
    body->transform().SetPosition(engine::Vec3(1, 0, 2));
    auto* controller = body->AddComponent<game::PlayerController_Platform>();
    controller->term = 1;
    controller->speed_rot = 10;
    world.Step();
    EXPECT_FLOAT_EQ(body->transform().Position().z, 0); // kept on its plane

    // All scripts below count from this one frame. The steps add up to f+2, f+32, f+62, f+202,
    // f+312 and f+322, so the last event of each script has run when its Play returns.
    const int f = world->CurrentFrame();
    auto at = [f](int frame) { return "@" + std::to_string(f + frame) + " "; };
    Play(at(0) + "tap Mouse0\n", 2);
    EXPECT_EQ(controller->clickCount, 1);
    EXPECT_TRUE(controller->isTimer);
    Play(at(30) + "tap Mouse0\n", 30);
    EXPECT_EQ(controller->clickCount, 2);
    Play(at(60) + "tap Mouse0\n", 30);
    EXPECT_EQ(controller->clickCount, 0); // the third attack closes the chain
    EXPECT_FALSE(controller->isTimer);
    // A click after the term starts over.
    Play(at(90) + "tap Mouse0\n" + at(200) + "tap Mouse0\n", 140);
    // The clicks at 90 and 200 are 110 frames apart, about 1.8 s, so the second one counts as a
    // first click.
    EXPECT_EQ(controller->clickCount, 1);

    // Walking turns the body towards +x; a jump stops the actions until it ends.
    Play(at(240) + "down D\n" + at(300) + "up D\n" + at(301) + "tap Space\n", 110);
    EXPECT_GT((body->transform().Rotation() * engine::Vec3(0, 0, 1)).x, 0.99f);
    EXPECT_TRUE(controller->isJump);
    Play(at(320) + "tap Mouse0\n", 10);
    EXPECT_EQ(controller->clickCount, 1);
    controller->JumpEnd();
    EXPECT_FALSE(controller->isJump);
}

} // namespace
