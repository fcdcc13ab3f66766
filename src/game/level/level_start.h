#pragma once

#include "engine/core/error.h"

#include <optional>

namespace engine {
class World;
}

namespace game {

// A level as the menu's play action and the command line start it.
struct LevelStart {
    // 1 to 999.
    int level = 1;
    // The roster id of the hero.
    int hero = 0;
    // Saved under "DIFF" as the menu saves it; without it the saved difficulty holds.
    std::optional<int> difficulty;
};

// Hands the level to the fight, saves the difficulty, loads the "Level" scene into `world` and starts
// the level with the hero, past the scene's start panel. Errors are logged where they arise: a missing
// or broken level template or Level scene is a content error, a hero the scene does not know BadInput.
engine::Result<void> StartLevel(engine::World& world, const LevelStart& start);

} // namespace game
