#pragma once

#include <optional>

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

} // namespace game
