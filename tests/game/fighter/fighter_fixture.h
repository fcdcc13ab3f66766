#pragma once

#include "engine/core/game_object.h"
#include "game/fighter/character_control.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace game {
class GamePlayManager;
class LevelDesignScript;
} // namespace game

namespace fighter_test {

// A world with physics, animation and silent audio, the game's layers and a floor whose top is y = 0.
class FighterTest : public ::testing::Test {
protected:
    FighterTest();

    // A static box on the environment layer.
    engine::GameObject* AddBlock(const std::string& name, const engine::Vec3& centre,
                                 const engine::Vec3& size);
    // Instantiates a fighter template and lets it start (the controller set-up runs on its first frame).
    game::CharacterControl* Spawn(const std::string& templatePath, const engine::Vec3& position);
    // What the level activation does: hands the fighter the level controller and sets it up.
    void Activate(game::CharacterControl& fighter, bool stayInStage = false);
    bool AnimBool(const game::CharacterControl& fighter, const std::string& name) const;

    testing_support::TestWorld world;
    game::GamePlayManager* manager = nullptr;
    // The level design in place, whose depth limits the manager takes shortly after the start.
    game::LevelDesignScript* design = nullptr;
};

// Starts a demo as the game binary runs it: every module registered, the engine systems installed,
// the scripted input of content/demo/<demo> added, scene `scene` loaded, `beforeFirstFrame` run (what
// the command line does to a loaded scene) and one frame played.
::testing::AssertionResult StartDemo(engine::World& world, const std::string& scene, const std::string& demo,
                                     const std::function<bool(engine::World&)>& beforeFirstFrame = {});

} // namespace fighter_test
