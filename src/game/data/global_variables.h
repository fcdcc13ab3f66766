#pragma once

#include <optional>

namespace game {

// Run state handed from the menu to the fight; it survives scene loads but not the process.
struct GlobalVariables {
    GlobalVariables() = delete;

    // The level the next fight plays; the fight reads values below 2 as level 1.
    static inline int _level = 0;
    // Set while the tutorial runs; the menu then hands level 0 to the fight.
    static inline bool _tutorial = false;
    // A skill level forced onto every levelled enemy created from now on, whatever its template
    // says (a tuning aid of the command line); none by default.
    static inline std::optional<int> _enemyLevel;
    // The controls prompts of a new save's first level may show; runs started for a level or played
    // by the bot clear it unless asked for them.
    static inline bool _controlsPrompts = true;
};

} // namespace game
