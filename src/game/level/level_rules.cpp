/*
 * Pure arithmetic for level numbers, rewards and enemy strength, with no state: each result
 * follows from the arguments and the constants in Config. Growth is linear in the level.
 */
#include "game/level/level_rules.h"

#include "game/data/config.h"

namespace game::level_rules {

int LevelFromRun(int runLevel) {
    return runLevel < 2 ? 1 : runLevel;
}

int TemplateNumber(int level) {
    constexpr int last = Config::CityTotalLevel;
    if (level <= last) {
        return level < 1 ? 1 : level;
    }
    return ((level - last) % 20) + 20;
}

int LevelOrangeCount(float difficultyMultiplier, int level) {
    const float a = difficultyMultiplier * Config::LevelOrangeCount;
    const float b = a * Config::LevelOrangeMultiplyer * static_cast<float>(level - 1);
    // The parts are cut separately, so the sum can be one lower than cutting once: 2.6 and 1.6
    // give 2 + 1 = 3, not 4.
    return static_cast<int>(a) + static_cast<int>(b);
}

std::vector<int> ShareOranges(int budget, int count) {
    std::vector<int> shares;
    if (count <= 0) {
        return shares;
    }
    budget = budget < 0 ? 0 : budget;
    shares.assign(static_cast<size_t>(count), budget / count);
    // Hands out the remainder so no unit is lost: 7 units for 3 enemies become 3, 2, 2.
    for (int i = 0; i < budget % count; ++i) {
        ++shares[static_cast<size_t>(i)];
    }
    return shares;
}

std::vector<int> DropSlots(int units) {
    constexpr int most = Config::MaximumSpawnOrangeCount;
    if (units <= most) {
        return std::vector<int>(static_cast<size_t>(units < 0 ? 0 : units), 1);
    }
    std::vector<int> slots(most, units / most);
    for (int i = 0; i < units % most; ++i) {
        ++slots[static_cast<size_t>(i)];
    }
    return slots;
}

float Strength(float base, float difficultyMultiplier, int level, int k) {
    const float mx = difficultyMultiplier * base;
    // At level k the growth term is zero and the result is just the multiplied base; below k it
    // shrinks.
    return mx + (mx * Config::LevelValuesMultiplyer) * static_cast<float>(level - k);
}

float CrateDamage(float difficultyMultiplier, int level) {
    const float md = difficultyMultiplier * Config::DropCrateDamage;
    return md + Config::LevelValuesMultiplyer * md * static_cast<float>(level - 1);
}

float CompletePercent(int allEnemies, int currentEnemies) {
    // A level without enemies counts as complete, which also avoids dividing by zero. With 10
    // enemies and 3 left the result is 70.
    if (allEnemies <= 0) {
        return 100;
    }
    return (1.0f - static_cast<float>(currentEnemies) / static_cast<float>(allEnemies)) * 100.0f;
}

} // namespace game::level_rules
