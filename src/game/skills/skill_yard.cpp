/*
 * Prepares a practice level in steps taken from Update. The first update starts the level, a later
 * one arranges the thugs once hero and enemies are present, and each update then holds the placed
 * thugs still. The _started and _arranged flags make the first two steps run once. _placed and
 * _held are indexed like the manager's active enemies, so they rely on that list keeping its
 * order.
 */
#include "game/skills/skill_yard.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/fighter/character_control.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_start_panel.h"

namespace game {

namespace {
// Long enough that the lying thug never gets up while the yard is used.
constexpr float LyingSeconds = 1e6f;
// Creep smaller than this is the physics settling; anything more is a blow or a throw.
constexpr float CreepSlack = 0.002f;
} // namespace

void SkillYard::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_startPanel", _startPanel);
    visitor.Field("_hero", _hero);
    visitor.Field("_knockedDown", _knockedDown);
    visitor.Field("_thugHealth", _thugHealth);
    visitor.Field("_placements", _placements);
    visitor.Field("_started", _started);
    visitor.Field("_arranged", _arranged);
}

void SkillYard::Update() {
    GamePlayManager* manager = _gamePlayManager.Get();
    KA_FAIL_NULL_MSG(manager, "the skill yard needs the level's GamePlayManager");
    if (!_started) {
        _started = true;
        // A hero chosen on the command line has started the yard already; this start then does nothing.
        if (LevelStartPanel* panel = _startPanel.Get()) {
            panel->Play(_hero);
        }
    }
    // The enemies may arrive some frames after the start, so this is tried again until both are
    // there.
    if (!_arranged && manager->HeroActivated() && !manager->_activeEnemies.empty()) {
        Arrange(*manager);
    }
    HoldPlaced(*manager);
}

void SkillYard::HoldPlaced(const GamePlayManager& manager) {
    for (size_t i = 0; i < _held.size() && i < manager._activeEnemies.size(); ++i) {
        EnemyControl* enemy = manager._activeEnemies[i].Get();
        if (!_held[i] || enemy == nullptr) {
            continue;
        }
        // A thug found 0.001 off his place is put back; one found 0.01 off is released for good,
        // because only Arrange sets the hold.
        if (glm::length(enemy->transform().Position() - _placed[i]) < CreepSlack) {
            enemy->transform().SetPosition(_placed[i]);
        } else {
            _held[i] = false;
        }
    }
}

void SkillYard::Arrange(GamePlayManager& manager) {
    _arranged = true;
    const PlayerControl* hero = manager._playerControl.Get();
    const YardPlacement* placement = nullptr;
    // The search runs to the end, so the last placement with the hero's id wins. Without a match
    // the thugs keep their places.
    for (const YardPlacement& candidate : _placements) {
        if (hero != nullptr && candidate._hero == hero->_id) {
            placement = &candidate;
        }
    }
    for (size_t i = 0; i < manager._activeEnemies.size(); ++i) {
        EnemyControl* enemy = manager._activeEnemies[i].Get();
        CharacterControl* fighter = enemy != nullptr ? enemy->_characterControl.Get() : nullptr;
        if (fighter == nullptr) {
            continue;
        }
        enemy->SetEnabled(false);
        if (placement != nullptr && i < placement->_positions.size()) {
            enemy->transform().SetPosition(placement->_positions[i]);
            // Growing to i + 1 keeps the indices aligned when an earlier enemy was skipped; such
            // gaps stay unheld.
            _placed.resize(i + 1, engine::Vec3(0));
            _held.resize(i + 1, false);
            _placed[i] = placement->_positions[i];
            // The thug to be floored is not held, so his fall can move him.
            _held[i] = static_cast<int>(i) != _knockedDown;
        }
        fighter->_stayInStage = false;
        fighter->_maximumHealth = fighter->_currentHealth = _thugHealth;
        if (static_cast<int>(i) == _knockedDown) {
            // Set before the knock-down, so the long lying time is in place when he falls.
            fighter->_standUpTime = LyingSeconds;
            AttackO floored;
            floored._knockDown = true;
            fighter->_attackDirection = -1;
            fighter->MakeReaction(floored, 0, nullptr, true, false);
        }
    }
}

} // namespace game
