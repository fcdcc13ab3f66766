// The first level's opening as a player meets it: a crate in the hero's path and a barrel at the back
// edge, with the thugs of the first wave waiting further in. The demo replayed as the game binary
// runs `--level 1 --hero 0 --difficulty 1 --seed 3`.

#include "fighter_fixture.h"

#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/global_variables.h"
#include "game/fighter/breakable_obj.h"
#include "game/level/game_play_manager.h"
#include "game/menu/menu_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using game::AnimStates;

constexpr int DemoSeed = 3;
constexpr int DemoFrames = 600;

// What `--level 1 --hero 0 --difficulty 1` does to the loaded Level scene.
bool PlayLevelOne(engine::World& world) {
    game::MenuManager* menu = world.FindObjectOfType<game::MenuManager>(true);
    return menu != nullptr && menu->PlayLevel(1, 0);
}

// The level's breakables by distance from where the hero starts.
std::vector<engine::Ref<game::BreakableObj>> BreakablesFrom(engine::World& world, const engine::Vec3& start) {
    std::vector<game::BreakableObj*> found = world.FindObjectsOfType<game::BreakableObj>();
    std::sort(found.begin(), found.end(), [&start](const auto* a, const auto* b) {
        return glm::length(a->transform().Position() - start) <
               glm::length(b->transform().Position() - start);
    });
    return {found.begin(), found.end()};
}

TEST(LevelOneDemo, BreaksTheCrateCollectsItsOrangesAndThrowsTheBarrelIntoAThug) {
    game::GlobalVariables::_level = 1;
    game::DataFunctions::SaveData(game::Config::PP_Diffuculty, 1);
    engine::World level;
    ASSERT_TRUE(fighter_test::StartDemo(level, "Level", "level1_crate_barrel.txt", DemoSeed, PlayLevelOne));
    // The design loads a moment after the scene; the hero, the enemies and the oranges come with it.
    const game::GamePlayManager* manager = level.FindObjectOfType<game::GamePlayManager>();
    ASSERT_NE(manager, nullptr);
    int frame = 1;
    for (; frame < 60 && !manager->HeroActivated(); ++frame) {
        level.Frame(testing_support::TestWorld::FrameDelta);
    }
    ASSERT_TRUE(manager->HeroActivated());
    const game::CharacterControl* hero = manager->_playerControl->_characterControl.Get();
    ASSERT_NE(hero, nullptr);
    const auto breakables = BreakablesFrom(level, hero->transform().Position());
    ASSERT_GE(breakables.size(), 2u);
    // In the hero's path lies the crate; the barrel stands by the back edge a step further.
    const engine::Ref<game::BreakableObj> crate = breakables[0];
    const engine::Ref<game::BreakableObj> barrel = breakables[1];
    EXPECT_LT(std::abs(crate->transform().Position().x - hero->transform().Position().x), 0.5f);
    ASSERT_TRUE(barrel->_liftable);
    const int crateOranges = crate->_orangeCount;
    ASSERT_GT(crateOranges, 0) << "the demo's seed gives the crate oranges";
    const int balance = manager->_totalOranges;
    std::vector<engine::Ref<game::EnemyControl>> waiting(manager->_activeEnemies);
    ASSERT_FALSE(waiting.empty());

    std::optional<int> crateBroken, collected, lifted, thrown, barrelBroken;
    AnimStates heroWhenCrateBroke = AnimStates::IDLE;
    bool awareWhenLifted = true, awareWhenThrown = false;
    int collectedWhenLifted = 0;
    float heroHealthWhenThrown = 0, barrelHeightAtBreak = 0;
    int hurt = 0;
    auto anyAware = [&waiting] {
        return std::any_of(waiting.begin(), waiting.end(), [](const auto& enemy) { return enemy->_iSaw; });
    };
    std::vector<float> health(waiting.size());
    for (; frame < DemoFrames; ++frame) {
        const float barrelHeight = barrel->transform().Position().y;
        for (size_t i = 0; i < waiting.size(); ++i) {
            health[i] = waiting[i]->_characterControl->_currentHealth;
        }
        level.Frame(testing_support::TestWorld::FrameDelta);
        if (!crateBroken && crate->Broken()) {
            crateBroken = frame;
            heroWhenCrateBroke = hero->_state;
        }
        if (!collected && manager->_collectedOranges >= 5 * crateOranges) {
            collected = frame;
        }
        if (!lifted && hero->_lifting && barrel->_lifted) {
            lifted = frame;
            awareWhenLifted = anyAware();
            collectedWhenLifted = manager->_collectedOranges;
        }
        if (!thrown && barrel->_throwed && !barrel->_lifted) {
            thrown = frame;
            awareWhenThrown = anyAware();
            heroHealthWhenThrown = hero->_currentHealth;
        }
        if (!barrelBroken && barrel->Broken()) {
            barrelBroken = frame;
            barrelHeightAtBreak = barrelHeight;
            for (size_t i = 0; i < waiting.size(); ++i) {
                const game::CharacterControl* fighter = waiting[i]->_characterControl.Get();
                if (const float lost = health[i] - fighter->_currentHealth; lost > 0) {
                    ++hurt;
                    EXPECT_FLOAT_EQ(lost, std::min(health[i], barrel->_currentDamage));
                    EXPECT_NE(fighter->_state, AnimStates::IDLE) << "the thug reacts to the throw";
                }
            }
        }
    }
    ASSERT_TRUE(crateBroken && collected && lifted && thrown && barrelBroken);
    EXPECT_EQ(heroWhenCrateBroke, AnimStates::ATTACK) << "broken by the punch";
    // The crate's oranges, collectable a second after they jumped out: 5 per unit on the balance.
    EXPECT_GE(*collected - *crateBroken, 60);
    EXPECT_LT(*collected, *lifted);
    EXPECT_EQ(collectedWhenLifted, 5 * crateOranges);
    EXPECT_EQ(manager->_totalOranges - balance, manager->_collectedOranges);
    // Nobody came for the hero while he broke the crate and picked the barrel up: the thugs wait
    // further in, and only the steps he carries it towards them wake them.
    EXPECT_FALSE(awareWhenLifted);
    EXPECT_TRUE(awareWhenThrown);
    EXPECT_FLOAT_EQ(heroHealthWhenThrown, hero->_maximumHealth);
    // The barrel broke on a thug in the air and hurt him by its throw damage.
    EXPECT_LT(*thrown, *barrelBroken);
    EXPECT_GT(barrelHeightAtBreak, 0.4f);
    EXPECT_GT(barrel->_currentDamage, 0);
    EXPECT_EQ(hurt, 1);
    EXPECT_FALSE(hero->_lifting);
}

} // namespace
