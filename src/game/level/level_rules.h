#pragma once

#include <vector>

namespace game {

// The level flow's arithmetic, kept apart so the tables of the game design can be checked directly.
namespace level_rules {

// The level number the fight plays for the run value handed from the menu: below 2 is level 1.
int LevelFromRun(int runLevel);
// The template a level plays: itself up to the last template (48), then templates 20 to 39 in turn
// (49 to 67 reuse 21 to 39, 68 uses 20, 69 uses 21 again).
int TemplateNumber(int level);
// The level's orange budget in units of 5 oranges: trunc(m * base) + trunc(m * base * growth * (level - 1)).
int LevelOrangeCount(float difficultyMultiplier, int level);
// Each of `count` enemies gets budget div count units, the first (budget mod count) one more.
std::vector<int> ShareOranges(int budget, int count);
// An enemy's drop slots: above five units, five slots sharing them (the first ones one more);
// otherwise one unit per slot.
std::vector<int> DropSlots(int units);
// g(x, k) = m x + (m x growth) (level - k): a strength value for the difficulty and level.
float Strength(float base, float difficultyMultiplier, int level, int k);
// Damage of a falling crate: m d + growth (m d) (level - 1).
float CrateDamage(float difficultyMultiplier, int level);
// How many side-entering enemies may come in now: `roll(low, high)` draws an integer in [low, high).
// Nothing when the wave's places are full; otherwise 1 to the free places, at most `waiting`.
template <typename Roll> int SpawnCount(int maxSpawnEnemyCount, int activeEnemies, int waiting, Roll roll) {
    const int free = maxSpawnEnemyCount + 1 - activeEnemies;
    if (free <= 0 || waiting <= 0) {
        return 0;
    }
    const int count = free > 1 ? roll(1, free) : 1;
    return count < waiting ? count : waiting;
}
// Share of the level's enemies defeated, 0..100.
float CompletePercent(int allEnemies, int currentEnemies);

} // namespace level_rules
} // namespace game
