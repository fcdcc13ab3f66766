// Pickups and supply crates in a running level: when oranges and bananas can be collected and what
// they pay, doubling the reward, and when crates fall.

#include "fighter_fixture.h"

#include "engine/core/time.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/fighter/banana.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/orange.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_design_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using game::GamePlayManager;

// Puts a hero and one thug into a running level and checks how the manager books oranges, heals
// from bananas and drops crates. The constructor fills the design and the saved balance; a test
// may still change the design until it calls Start, which lets the manager load it, spawns the
// fighter and hands it over. After that the tests spawn pickups or call DropCrate themselves, and
// step the world so that waits, flights and timers can run. Both hero pointers are null before
// Start.
class Pickups : public fighter_test::FighterTest {
protected:
    Pickups() {
        game::DataFunctions::SaveData(game::Config::PP_Diffuculty, 0);
        game::DataFunctions::SaveData(game::Config::PP_Orange_Count, 100);
        design->_level = 1;
        game::Wave wave;
        wave.waweEnemies = {engine::Resources::Load<engine::ObjectTemplate>("Fighters/ThugLight")};
        // Zero does not keep the thug out: the tests take the front of the enemy list, so one
        // enemy has to exist after Start. As it is the only one in the only wave, its death clears
        // the last wave.
        wave._maxSpawnEnemyCount = 0;
        design->_waves = {wave};
    }
    void Start() {
        // The manager needs some frames to load the design, and the hero is handed to it only once
        // that is done. Design changes therefore belong before this call.
        world.StepSeconds(0.2f);
        ASSERT_TRUE(manager->DesignLoaded());
        fighter = Spawn("Fighters/Strand", engine::Vec3(0, 0, 0));
        hero = fighter->GetComponent<game::PlayerControl>();
        manager->ActivePlayer(hero);
        world.Step();
        // DropCrate does nothing while the hero waits for the first touch, so the wait is ended by
        // hand here.
        hero->_waitForInput = false;
        // The thug of the wave stays out of the way of everything here.
        for (auto* enemy : world->FindObjectsOfType<game::EnemyControl>(true)) {
            enemy->transform().SetPosition(engine::Vec3(0, 0, 30));
            // Only the control is switched off; the object stays in the world, so tests can still
            // find the thug and heal or kill it.
            enemy->SetEnabled(false);
        }
    }
    // The unit count is written before Spawn, so the orange has its worth from the moment it
    // enters the level.
    game::Orange* SpawnOrange(const engine::Vec3& at, int units) {
        game::Orange* orange = manager->TakeOrange();
        orange->_orangeCount = units;
        orange->Spawn(at);
        return orange;
    }
    // Counts each breakable object in the world, not just dropped crates, so callers compare a
    // count before with a count after.
    int Crates() { return static_cast<int>(world->FindObjectsOfType<game::BreakableObj>(true).size()); }

    game::CharacterControl* fighter = nullptr;
    game::PlayerControl* hero = nullptr;
};

TEST_F(Pickups, APickupUnderTheHeroWaitsOneSecondThenPaysFivePerUnit) {
    Start();
    const int total = manager->_totalOranges;
    // The orange lies 0.3 in front of the hero, already within reach, so at 0.9 seconds only the
    // wait can be holding it back.
    game::Orange* orange = SpawnOrange(engine::Vec3(0, 0.2f, 0.3f), 2);
    world.StepSeconds(0.9f);
    EXPECT_TRUE(orange->gameObject().ActiveSelf());
    EXPECT_EQ(manager->_collectedOranges, 0);
    // 0.9 + 0.2 = 1.1 seconds, just past the wait; 2 units x 5 = 10 oranges, added to both
    // counters.
    world.StepSeconds(0.2f);
    EXPECT_FALSE(orange->gameObject().ActiveSelf());
    EXPECT_EQ(manager->_collectedOranges, 10);
    EXPECT_EQ(manager->_totalOranges, total + 10);
    // The effect was left behind where the orange was taken, and is shown.
    ASSERT_TRUE(orange->_pickUpEffect);
    EXPECT_TRUE(orange->_pickUpEffect->ActiveSelf());
    // Without a parent the effect stays visible although the orange itself is now inactive.
    EXPECT_EQ(orange->_pickUpEffect->transform().Parent(), nullptr);
}

TEST_F(Pickups, APickupOutOfReachOrOutsideThePlayAreaIsKeptIn) {
    Start();
    game::Orange* far = SpawnOrange(engine::Vec3(0, 0.2f, 4), 1);
    game::Orange* outside = SpawnOrange(engine::Vec3(9, 0.2f, -4), 1);
    world.StepSeconds(1.5f);
    EXPECT_TRUE(far->gameObject().ActiveSelf());
    EXPECT_EQ(manager->_collectedOranges, 0);
    // The larger of the two edges is taken, so the check holds whichever of them has the greater
    // x; the orange started at x = 9.
    EXPECT_LE(outside->transform().Position().x, std::max(manager->_up, manager->_down));
}

TEST_F(Pickups, ABananaGivesItsShareOfMaximumHealthBackAndLeavesTheList) {
    Start();
    // Half health plus a 30 percent banana makes 0.5 + 0.3 = 0.8 of the maximum, which is far
    // enough from full that no clamp hides the amount.
    fighter->_currentHealth = fighter->_maximumHealth * 0.5f;
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>("Banana");
    ASSERT_NE(source, nullptr);
    engine::GameObject* object =
        engine::Instantiate(*source, engine::Vec3(0, 0.2f, 0.4f), engine::QuatIdentity);
    auto* banana = object->GetComponent<game::Banana>();
    banana->_healthPercent = 30;
    banana->Spawn(engine::Vec3(0, 0.2f, 0.4f), 1);
    ASSERT_EQ(manager->_bananaTransform.size(), 1u);
    // It flies off the way of the blow; the hero walks to where it lies.
    world.StepSeconds(1.2f);
    fighter->transform().SetPosition(object->transform().Position() - engine::Vec3(0, 0.2f, 0));
    world.Step(2);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_FLOAT_EQ(fighter->_currentHealth, fighter->_maximumHealth * 0.8f);
    EXPECT_TRUE(manager->_bananaTransform.empty());
    // An enemy's banana heals the enemy, and never above its maximum.
    auto* enemy = world->FindObjectsOfType<game::EnemyControl>(true).front();
    game::CharacterControl* thug = enemy->_characterControl.Get();
    // Only one point is missing, so a heal of 50 percent has to be cut off at the maximum.
    thug->_currentHealth = thug->_maximumHealth - 1;
    manager->EnemyPickedBanana(thug, 50, nullptr);
    EXPECT_FLOAT_EQ(thug->_currentHealth, thug->_maximumHealth);
}

TEST_F(Pickups, DoublingPaysTheCollectedOrangesOnceMore) {
    Start();
    manager->_collectedOranges = 35;
    manager->_totalOranges = 135;
    // 135 + 35 = 170, saved at once. The collected count stays at 35, so it cannot tell whether
    // the doubling was already paid; the second call must still add nothing.
    manager->DoubleOranges();
    EXPECT_EQ(manager->_totalOranges, 170);
    EXPECT_EQ(manager->_collectedOranges, 35);
    EXPECT_EQ(game::DataFunctions::GetIntData(game::Config::PP_Orange_Count), 170);
    manager->DoubleOranges();
    EXPECT_EQ(manager->_totalOranges, 170);
}

// A tick of the crate drop with every chance taken drops one crate, except when it must not.
TEST_F(Pickups, SupplyCratesFallOnlyWhileTheFightIsOn) {
    // At 100 percent the chance always succeeds, so a missing crate below can only come from the
    // state being tested.
    design->_dropPercent = 100;
    design->_dropCratefreqSecond = 5;
    design->_dropCrate._bananaChance = 70;
    design->_dropCrate._weapons = {1, 3};
    design->_dropCrate._spawnChance = 40;
    Start();
    struct Case {
        const char* name;
        // Each state is undone before the next is set, so one condition at a time blocks the drop.
        std::function<void()> set, undo;
    };
    const Case skipped[] = {
        {"paused or frozen", [] { engine::Time::SetTimeScale(0); }, [] { engine::Time::SetTimeScale(1); }},
        {"before the first touch", [this] { hero->_waitForInput = true; },
         [this] { hero->_waitForInput = false; }},
        {"game over", [this] { manager->_gameOver = true; }, [this] { manager->_gameOver = false; }},
    };
    for (const Case& c : skipped) {
        c.set();
        const int before = Crates();
        manager->DropCrate();
        EXPECT_EQ(Crates(), before) << c.name;
        c.undo();
    }
    const int before = Crates();
    manager->DropCrate();
    ASSERT_EQ(Crates(), before + 1);
    game::BreakableObj* crate = nullptr;
    for (auto* object : world->FindObjectsOfType<game::BreakableObj>(true)) {
        // Other breakables may stand in the level, so the dropped crate is picked out by its
        // thrown flag.
        if (object->_throwed) {
            crate = object;
        }
    }
    ASSERT_NE(crate, nullptr);
    EXPECT_FLOAT_EQ(crate->_spawnBananaChance, 70);
    EXPECT_FLOAT_EQ(crate->_spawnChance, 40);
    EXPECT_EQ(crate->_spawnWeapons, (std::vector<int>{1, 3}));
    EXPECT_FLOAT_EQ(crate->_currentDamage, design->_dropCreateDamage);
    EXPECT_TRUE(crate->_throwAttack._poweredAttack);
    EXPECT_FALSE(crate->_throwAttack._knockDown);
    EXPECT_FLOAT_EQ(crate->transform().Position().y, 6);
    // It falls and breaks on the street.
    for (int i = 0; i < 240 && !crate->Broken(); ++i) {
        world.Step();
    }
    EXPECT_TRUE(crate->Broken());

    // After the last wave is cleared no crate comes any more.
    manager->EnemyDie(world->FindObjectsOfType<game::EnemyControl>(true).front());
    const int afterWave = Crates();
    manager->DropCrate();
    EXPECT_EQ(Crates(), afterWave);
}

TEST_F(Pickups, TheCrateTimerRunsOnlyInCrateLevels) {
    design->_dropPercent = 0;
    Start();
    EXPECT_FALSE(manager->IsInvoking("DropCrate"));
}

TEST_F(Pickups, ACrateLevelsTimerTicksOneIntervalAfterTheStart) {
    design->_dropPercent = 100;
    design->_dropCratefreqSecond = 2;
    Start();
    EXPECT_TRUE(manager->IsInvoking("DropCrate"));
    const int before = Crates();
    // 1.8 seconds falls short of the 2 second interval; the next step makes 2.2, past the first
    // tick but well before a second one at 4, so exactly one crate is added.
    world.StepSeconds(1.8f);
    EXPECT_EQ(Crates(), before);
    world.StepSeconds(0.4f);
    EXPECT_EQ(Crates(), before + 1);
}

} // namespace
