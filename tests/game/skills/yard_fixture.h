#pragma once

// The skill yard opened for a test: its world, the yard, the level's manager and the hero, stepped by
// whole frames.

#include "fighter_fixture.h"

#include "engine/core/world.h"
#include "game/control/player_control.h"
#include "game/level/game_play_manager.h"
#include "game/skills/skill_yard.h"
#include "support/prefs_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace skill_testing {

class YardFixture : public testing_support::PrefsTest {
protected:
    // Opens the yard with hero `heroId`; `before` runs on the loaded scene before its first frame.
    void Open(int heroId, const std::function<void(engine::World&)>& before = {}) {
        ASSERT_TRUE(fighter_test::StartDemo(world, "SkillYard", "", 0, [&](engine::World& w) {
            if (before) {
                before(w);
            }
            w.FindObjectOfType<game::SkillYard>(true)->_hero = heroId;
            return true;
        }));
        yard = world.FindObjectOfType<game::SkillYard>(true);
        manager = world.FindObjectOfType<game::GamePlayManager>(true);
        for (int i = 0; i < 120 && !yard->_arranged; ++i) {
            Step();
        }
        ASSERT_TRUE(yard->_arranged);
        hero = manager->_playerControl->_characterControl.Get();
        Step(20); // the lying thug is down
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Frame(testing_support::TestWorld::FrameDelta);
        }
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60))); }

    engine::World world;
    game::SkillYard* yard = nullptr;
    game::GamePlayManager* manager = nullptr;
    game::CharacterControl* hero = nullptr;
};

} // namespace skill_testing
