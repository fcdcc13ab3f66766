// One level from activation to its end: the budget and drop slots, the bosses' entry, the progress,
// the completion 3 s after the last death and the game over 2.5 s after the hero's; broken designs.

#include "fighter_fixture.h"

#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/fighter/orange.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_design_script.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using game::GamePlayManager;
using game::LevelDesignScript;

// Runs one level in the fixture's world. A test first fills the design's waves and then calls
// Start, because the manager takes the design up while Start steps the world; from there the test
// reports deaths by hand through EnemyDie or PlayerDie.
class LevelFlow : public fighter_test::FighterTest {
protected:
    LevelFlow() {
        // The difficulty is saved before the level starts because the orange budget depends on it;
        // the expected 40 units hold for this setting.
        game::DataFunctions::SaveData(game::Config::PP_Diffuculty, 0);
        design = world->FindObjectOfType<LevelDesignScript>(true);
        design->_level = 1;
        thug = engine::Resources::Load<engine::ObjectTemplate>("Fighters/ThugLight");
        boss = engine::Resources::Load<engine::ObjectTemplate>("Fighters/Boss");
    }
    // The order matters: the design has to be loaded before the hero is spawned and handed to the
    // manager, and the last step lets the level react to him.
    void Start() {
        world.StepSeconds(0.2f);
        ASSERT_TRUE(manager->DesignLoaded());
        game::CharacterControl* fighter = Spawn("Fighters/Strand", engine::Vec3(0, 0, 0));
        heroDriver = fighter->GetComponent<game::PlayerControl>();
        manager->ActivePlayer(heroDriver);
        world.Step();
    }
    // A snapshot of the enemies now in play. A death changes the manager's list, so the tests call
    // this again after every EnemyDie.
    std::vector<game::EnemyControl*> Active() const {
        std::vector<game::EnemyControl*> active;
        for (const auto& ref : manager->_activeEnemies) {
            active.push_back(ref.Get());
        }
        return active;
    }

    LevelDesignScript* design = nullptr;
    engine::ObjectTemplate* thug = nullptr;
    engine::ObjectTemplate* boss = nullptr;
    game::PlayerControl* heroDriver = nullptr;
};

TEST_F(LevelFlow, BudgetSharedIntoDropSlotsAndPaidOnDeath) {
    game::Wave wave;
    wave.waweEnemies = {thug, thug, thug};
    wave._maxSpawnEnemyCount = 5;
    design->_waves = {wave};
    Start();
    // Level 1 on Easy: 40 units over three enemies, 14, 13, 13, each in five slots.
    EXPECT_EQ(manager->_levelOrangeCount, 40);
    ASSERT_EQ(manager->_allEnemieCount, 3);
    std::vector<int> shares;
    for (auto* enemy : world->FindObjectsOfType<game::EnemyControl>(true)) {
        shares.push_back(enemy->_orangeCount);
        EXPECT_EQ(enemy->_orangeCounts.size(), 5u);
    }
    // The enemies are found in no promised order, so the shares are sorted before the comparison.
    std::sort(shares.begin(), shares.end());
    EXPECT_EQ(shares, (std::vector<int>{13, 13, 14}));
    // Three enemies with five slots each make 15 oranges set aside. A death releases the five of
    // that enemy, which leaves 10.
    EXPECT_EQ(manager->_oranges.size(), 15u);
    game::EnemyControl* first = Active().front();
    manager->EnemyDie(first);
    EXPECT_EQ(manager->_oranges.size(), 10u);
    int paid = 0;
    for (auto* orange : world->FindObjectsOfType<game::Orange>()) {
        paid += orange->_orangeCount;
    }
    // However the share is split over the slots, the oranges now out in the world must add up to
    // it, with nothing lost to rounding.
    EXPECT_EQ(paid, first->_orangeCount);
}

TEST_F(LevelFlow, SideEnemiesTrickleInAndCompletionFollowsThreeSecondsAfterTheLast) {
    game::Wave wave;
    wave.waweEnemies = {thug, thug, thug};
    wave._maxSpawnEnemyCount = 0; // still one at a time
    design->_waves = {wave};
    Start();
    ASSERT_EQ(Active().size(), 1u);
    // Each of the first two deaths must bring in exactly one replacement; the third leaves nobody
    // to follow and ends the level.
    for (int i = 0; i < 2; ++i) {
        manager->EnemyDie(Active().front());
        ASSERT_EQ(Active().size(), 1u) << i;
    }
    EXPECT_FALSE(manager->_gameOver);
    manager->EnemyDie(Active().front());
    EXPECT_FLOAT_EQ(manager->_levelCompletePercent, 100);
    // Pausing and crates stop at once; the reward screen comes 3 s later.
    EXPECT_TRUE(manager->_gameOver);
    // A stray report never takes the count below zero.
    manager->EnemyDie(world->FindObjectsOfType<game::EnemyControl>(true).front());
    EXPECT_EQ(manager->_currentEnemieCount, 0);
    EXPECT_FLOAT_EQ(manager->_levelCompletePercent, 100);
    // The two steps bracket the delay: nothing yet at 2.9 s, completed by 3.1 s.
    world.StepSeconds(2.9f);
    EXPECT_EQ(manager->GetOutcome(), GamePlayManager::Outcome::None);
    world.StepSeconds(0.2f);
    EXPECT_EQ(manager->GetOutcome(), GamePlayManager::Outcome::Completed);
    EXPECT_TRUE(manager->_levelCompleted);
    EXPECT_EQ(manager->WavesCleared(), 1);
}

TEST_F(LevelFlow, BossesComeTogetherOutsideTheScreenOnAlternatingSides) {
    game::Wave first;
    first.waweEnemies = {thug};
    first._endPoint = 10;
    game::Wave bosses;
    bosses.bossEnemies = {boss, boss};
    bosses._endPoint = 20;
    design->_waves = {first, bosses};
    Start();
    // The thug is the first wave's only enemy, so his death alone moves the level on to the
    // bosses.
    manager->EnemyDie(Active().front());
    EXPECT_EQ(manager->_currentWaveInd, 1);
    EXPECT_TRUE(manager->_checkPlayerInWave);
    const std::vector<game::EnemyControl*> active = Active();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_TRUE(manager->_bossInTheScene);
    EXPECT_TRUE(manager->IsInvoking("BossMusic"));
    // The hero's side alternation carried on from the first wave's single spawn (left).
    const float left = manager->_left, right = manager->_right;
    const float z0 = active[0]->transform().Position().z, z1 = active[1]->transform().Position().z;
    // The thug came from the left, so the first boss enters on the right and the second on the
    // left, each 7 to 10 units beyond the screen's edge.
    EXPECT_GE(z0, right + 7);
    EXPECT_LE(z0, right + 10);
    EXPECT_LE(z1, left - 7);
    EXPECT_GE(z1, left - 10);
    // The boss music is a delayed call: pending when the bosses enter, it has to be gone after 1.6
    // s.
    world.StepSeconds(1.6f);
    EXPECT_FALSE(manager->IsInvoking("BossMusic"));
}

TEST_F(LevelFlow, HeroDeathShowsGameOverAfterTwoAndAHalfSeconds) {
    game::Wave wave;
    wave.waweEnemies = {thug};
    design->_waves = {wave};
    Start();
    // The two amounts differ so that the saved value shows which was stored: the whole balance of
    // 115, not the 15 collected in this level.
    manager->_collectedOranges = 15;
    manager->_totalOranges = 115;
    manager->PlayerDie();
    EXPECT_TRUE(manager->_gameOver);
    // Checked at 2.4 s and again at 2.6 s, on either side of the 2.5 s delay.
    world.StepSeconds(2.4f);
    EXPECT_EQ(manager->GetOutcome(), GamePlayManager::Outcome::None);
    world.StepSeconds(0.2f);
    EXPECT_EQ(manager->GetOutcome(), GamePlayManager::Outcome::GameOver);
    EXPECT_EQ(game::DataFunctions::GetIntData(game::Config::PP_Orange_Count), 115);
    // Reviving lifts the game over, but it also marks the second chance as spent.
    manager->RevivePlayer();
    EXPECT_FALSE(manager->_gameOver);
    EXPECT_TRUE(manager->_secondChanceUsed);
}

// Broken designs are content errors at the field's JSON path.
class LevelDesignContent : public fighter_test::FighterTest {};

TEST_F(LevelDesignContent, UnplayableDesignsAreRefused) {
    struct Case {
        const char* fields;
        const char* path;
    };
    // Each design breaks one rule: a wave without enemies, a wave ending at 5 before the start
    // point at 10, an enemy at x 4 on a street reaching from -2 to 2, and weapon numbers below and
    // above the accepted range.
    const Case cases[] = {
        {R"("_waves": [{"_endPoint": 5}])", "/_waves/0/waweEnemies"},
        {R"("_startPoint": 10, "_waves": [{"waweEnemies": ["E"], "_endPoint": 5}])", "/_waves"},
        {R"("_waves": [{"stillEnemies": [{"_enemy": "E", "_position": [4, 0, 3]}], "_endPoint": 5}])",
         "/_waves/0/stillEnemies/0/_position"},
        {R"("_giveWeapons": [{"_weapon": 0, "_percent": 10}], "_waves": [{"waweEnemies": ["E"]}])",
         "/_giveWeapons/0/_weapon"},
        {R"("_giveWeapons": [{"_weapon": 9, "_percent": 10}], "_waves": [{"waweEnemies": ["E"]}])",
         "/_giveWeapons/0/_weapon"},
    };
    for (const Case& c : cases) {
        testing_support::TempContent content;
        // A minimal template that loads, so that the name "E" resolves and the error can only come
        // from the design.
        content.WriteResource("E", R"({"kind": "Template", "root": {"name": "E"}})");
        content.WriteResource(
            "Levels/Level1",
            std::string(R"({"kind": "Template", "root": {"name": "L", "components": [)"
                        R"({"type": "LevelDesignScript", "fields": {"_up": -2, "_down": 2, )") +
                c.fields + "}}]}}");
        // TryLoad hands back the error with its file and JSON path, which the checks below need.
        const auto loaded = engine::Resources::TryLoad<engine::ObjectTemplate>("Levels/Level1");
        ASSERT_FALSE(loaded) << c.fields;
        const engine::Error& error = loaded.GetError();
        // Matched as a part of the path, because the design's fields sit deeper in the file, under
        // the root's first component.
        EXPECT_NE(error.jsonPath.find(c.path), std::string::npos) << error.jsonPath << " for " << c.fields;
        EXPECT_NE(error.file.find("Level1"), std::string::npos);
    }
}

} // namespace
