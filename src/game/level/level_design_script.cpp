/*
 * Reads and writes level designs field by field and, on reading, rejects those that couldn't be
 * played, naming the field at fault. LevelDesignScript reads its depth limits before its waves and
 * keeps them in readingLimits, where each nested StillEnemy finds them. Checks that span several
 * fields or waves follow in CheckPlayable, once everything is read.
 */
#include "game/level/level_design_script.h"

#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/control/enemy_control.h"
#include "game/data/config.h"

#include <algorithm>
#include <optional>

namespace game {

namespace {

// The depth limits of the design being read, so a wave can refuse a still enemy outside them at the
// enemy's own JSON path. Content loads on the main thread, one design at a time.
struct DepthLimits {
    float low = 0;
    float high = 0;
};
// Holds a value only while a level's waves are being read. A still enemy read at another time
// finds it empty and skips the depth check.
thread_local std::optional<DepthLimits> readingLimits;

} // namespace

void StillEnemy::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_enemy", _enemy);
    visitor.Field("_position", _position);
    if (!visitor.IsReading()) {
        return;
    }
    if (_enemy == nullptr) {
        visitor.Reject("_enemy", "a still enemy needs an enemy template");
    }
    // Depth is the position's x here, and standing exactly on a limit is allowed.
    if (readingLimits && (_position.x < readingLimits->low || _position.x > readingLimits->high)) {
        visitor.Reject("_position", "the enemy stands outside the depth limits " +
                                        engine::FieldVisitor::NumberText(readingLimits->low) + " to " +
                                        engine::FieldVisitor::NumberText(readingLimits->high));
    }
}

void GiveWeapon::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_weapon", _weapon);
    visitor.Field("_percent", _percent);
    if (!visitor.IsReading()) {
        return;
    }
    const int last = static_cast<int>(Config::WeaponNames.size()) - 1;
    // Entry 0 of the names is not accepted as a weapon. The range test comes first because the
    // template lookup after it indexes the names with this number.
    if (_weapon < 1 || _weapon > last) {
        visitor.Reject("_weapon", "names no weapon: expected 1 to " + std::to_string(last));
    } else if (!engine::Resources::Exists("items/" + Config::WeaponNames[static_cast<size_t>(_weapon)])) {
        visitor.Reject("_weapon", "the weapon template items/" +
                                      Config::WeaponNames[static_cast<size_t>(_weapon)] + " does not exist");
    }
    visitor.RequireRange("_percent", _percent, 0, 100);
}

void DropCrate::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_bananaChance", _bananaChance);
    visitor.Field("_weapons", _weapons);
    visitor.Field("_spawnChance", _spawnChance);
    visitor.RequireRange("_bananaChance", _bananaChance, 0, 100);
    visitor.RequireRange("_spawnChance", _spawnChance, 0, 100);
    if (!visitor.IsReading()) {
        return;
    }
    const int last = static_cast<int>(Config::WeaponNames.size()) - 1;
    for (int weapon : _weapons) {
        if (weapon < 1 || weapon > last) {
            visitor.Reject("_weapons", "names no weapon: expected numbers 1 to " + std::to_string(last));
            // One bad number is enough to reject the list, so the rest would only repeat the
            // message.
            return;
        }
    }
}

void Wave::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_maxSpawnEnemyCount", _maxSpawnEnemyCount);
    visitor.Field("stillEnemies", stillEnemies);
    visitor.Field("waweEnemies", waweEnemies);
    visitor.Field("bossEnemies", bossEnemies);
    visitor.Field("_stillEnemies", _stillEnemies);
    visitor.Field("_waveEnemies", _waveEnemies);
    visitor.Field("_bossEnemies", _bossEnemies);
    visitor.Field("_endPoint", _endPoint);
    if (!visitor.IsReading()) {
        return;
    }
    visitor.RequireRange("_maxSpawnEnemyCount", _maxSpawnEnemyCount, 0, 20);
    // Enemies of one kind suffice, so a wave with just a boss is accepted.
    if (stillEnemies.empty() && waweEnemies.empty() && bossEnemies.empty()) {
        visitor.Reject("waweEnemies", "a wave needs at least one enemy (still, side-entering or boss)");
    }
    auto missing = [](const engine::ObjectTemplate* t) { return t == nullptr; };
    if (std::any_of(waweEnemies.begin(), waweEnemies.end(), missing)) {
        visitor.Reject("waweEnemies", "every entry must name an enemy template");
    }
    if (std::any_of(bossEnemies.begin(), bossEnemies.end(), missing)) {
        visitor.Reject("bossEnemies", "every entry must name an enemy template");
    }
}

void LevelDesignScript::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_diffuculty", _diffuculty);
    visitor.Field("_level", _level);
    visitor.Field("_specialBossScene", _specialBossScene);
    visitor.Field("_handleOffset", _handleOffset);
    visitor.Field("_giveWeapons", _giveWeapons);
    visitor.Field("_dropPercent", _dropPercent);
    visitor.Field("_dropCratefreqSecond", _dropCratefreqSecond);
    visitor.Field("_dropCreateDamage", _dropCreateDamage);
    visitor.Field("_dropCrate", _dropCrate);
    visitor.Field("_down", _down);
    visitor.Field("_up", _up);
    visitor.Field("_startPoint", _startPoint);
    if (visitor.IsReading()) {
        // The two limits may come in either order: _down 2 and _up -3 give a range from -3 to 2.
        // Both have to be read before the waves for this to hold the design's own values.
        readingLimits = DepthLimits{std::min(_down, _up), std::max(_down, _up)};
    }
    visitor.Field("_waves", _waves);
    // Clearing the limits here keeps them from being applied to still enemies read outside this
    // design.
    readingLimits.reset();
    visitor.Field("_timer", _timer);
    if (visitor.IsReading()) {
        CheckPlayable(visitor);
    }
}

void LevelDesignScript::CheckPlayable(engine::FieldVisitor& visitor) {
    visitor.RequireRange("_level", _level, 1, 999);
    visitor.RequireRange("_dropPercent", _dropPercent, 0, 100);
    // The interval matters only if crates can drop, so a percentage of 0 accepts whatever it
    // holds. The negated test also catches NaN.
    if (_dropPercent > 0 && !(_dropCratefreqSecond > 0)) {
        visitor.Reject("_dropCratefreqSecond", "crates need a positive interval");
    }
    // Waves have to end in order along the level, the first no earlier than the start point. Equal
    // ends pass: with a start of 0, ends of 10, 10 and 8 fail at wave 2, counted from 0.
    float previous = _startPoint;
    for (size_t i = 0; i < _waves.size(); ++i) {
        if (_waves[i]._endPoint < previous) {
            visitor.Reject("_waves", "wave " + std::to_string(i) + " ends at " +
                                         engine::FieldVisitor::NumberText(_waves[i]._endPoint) +
                                         ", behind the start point or the wave before (" +
                                         engine::FieldVisitor::NumberText(previous) + ")");
            // Later waves would be measured against a bad end, so only the first break in the
            // order is reported.
            return;
        }
        previous = _waves[i]._endPoint;
    }
}

} // namespace game
