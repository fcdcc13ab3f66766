// The hero bot plays on where a person would: it presses a key when the hero waits for the first
// touch, meets an enemy beyond the play area's bound at the bound, and strikes what holds it up.
#include "fight_fixture.h"

#include "engine/input/input.h"
#include "engine/input/key_codes.h"
#include "game/level/game_play_manager.h"
#include "game/level/hero_bot.h"

namespace fighter_test {
namespace {

class HeroBotTest : public FightTest {
protected:
    HeroBotTest() {
        world->AddSystem<engine::InputSystem>().AddSource(std::make_unique<game::HeroBot>(world.world()));
        enemyDriver->SetEnabled(false); // the enemy stands where the test puts him
    }
    // Frames of `seconds` in which the bot held the stick towards smaller z while the hero stood at
    // the left bound.
    int FramesPushedIntoLeftBound(float seconds) {
        int frames = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world.Step();
            const bool atBound = hero->transform().Position().z <= manager->_left + 0.05f;
            frames += atBound && engine::Input::GetAxis(engine::Axis::LeftRight) < -0.5f ? 1 : 0;
        }
        return frames;
    }
};

// After a knock-down the hero walks to the left bound towards a thug standing beyond it; walking
// does not end the wait for the first touch, so the hero stayed unhittable and the thug never came.
TEST_F(HeroBotTest, EndsTheWaitForInputAndDoesNotPushIntoTheBoundTowardsAnEnemyBeyondIt) {
    ASSERT_NE(hero, nullptr);
    manager->_clampCharacterPositions = true;
    manager->_left = -4.25f;
    manager->_right = 10;
    hero->_stayInStage = true;
    hero->transform().SetPosition(engine::Vec3(0, 0, -3.5f));
    enemy->transform().SetPosition(engine::Vec3(0, 0, -5.64f));
    heroDriver->_inactive = true;
    heroDriver->_waitForInput = true;

    const int pushed = FramesPushedIntoLeftBound(4);
    EXPECT_FALSE(heroDriver->_waitForInput) << "the bot pressed a key, as a player would";
    EXPECT_FALSE(heroDriver->_inactive);
    EXPECT_LT(pushed, 30) << "a moment at the bound, not the whole wait";
    EXPECT_EQ(hero->_direction, -1) << "it faces the enemy it waits for";
}

// A screen that comes up mid-fight (an advertisement, the pause) finds the bot holding keys; it lets go of
// every one it can press, the jump and the skill places too, so none stays held under the screen.
TEST(HeroBotScreens, AScreenLetsGoOfEveryKeyTheBotCanHold) {
    struct AlwaysUp : game::HeroBot::Screen {
        bool Play(game::HeroBot& /*bot*/, int /*frame*/) override { return true; }
    };
    testing_support::TestWorld world;
    game::HeroBot bot(world.world());
    bot.AddScreen(std::make_unique<AlwaysUp>());
    engine::InputState state;
    const int held[] = {engine::KeyCode::Space,      engine::KeyCode::Alpha0 + 1, engine::KeyCode::Alpha0 + 2,
                        engine::KeyCode::Alpha0 + 3, engine::KeyCode::Alpha0 + 4, engine::KeyCode::Z,
                        engine::KeyCode::V,          engine::KeyCode::UpArrow,    engine::KeyCode::LeftArrow};
    for (const int key : held) {
        state.PressKey(key);
    }
    state.BeginFrame();
    bot.Poll(state, 0);
    for (const int key : held) {
        EXPECT_FALSE(state.GetKey(key)) << "key " << key;
    }
}

} // namespace
} // namespace fighter_test
