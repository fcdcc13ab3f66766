#include "game/skills/skill_yard.h"

#include "engine/core/game_object.h"
#include "game/control/enemy_control.h"
#include "game/fighter/character_control.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_start_panel.h"

namespace game {

namespace {
// Long enough that the lying thug never gets up while the yard is used.
constexpr float LyingSeconds = 1e6f;
} // namespace

void SkillYard::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_startPanel", _startPanel);
    visitor.Field("_hero", _hero);
    visitor.Field("_knockedDown", _knockedDown);
    visitor.Field("_thugHealth", _thugHealth);
    visitor.Field("_started", _started);
    visitor.Field("_arranged", _arranged);
}

void SkillYard::Update() {
    GamePlayManager* manager = _gamePlayManager.Get();
    if (manager == nullptr) {
        return;
    }
    if (!_started) {
        _started = true;
        // A hero chosen on the command line has started the yard already; this start then does nothing.
        if (LevelStartPanel* panel = _startPanel.Get()) {
            panel->Play(_hero);
        }
    }
    if (!_arranged && manager->HeroActivated() && !manager->_activeEnemies.empty()) {
        Arrange(*manager);
    }
}

void SkillYard::Arrange(GamePlayManager& manager) {
    _arranged = true;
    for (size_t i = 0; i < manager._activeEnemies.size(); ++i) {
        EnemyControl* enemy = manager._activeEnemies[i].Get();
        CharacterControl* fighter = enemy != nullptr ? enemy->_characterControl.Get() : nullptr;
        if (fighter == nullptr) {
            continue;
        }
        enemy->SetEnabled(false);
        fighter->_stayInStage = false;
        fighter->_maximumHealth = fighter->_currentHealth = _thugHealth;
        if (static_cast<int>(i) == _knockedDown) {
            fighter->_standUpTime = LyingSeconds;
            AttackO floored;
            floored._knockDown = true;
            fighter->_attackDirection = -1;
            fighter->MakeReaction(floored, 0, nullptr, true, false);
        }
    }
}

} // namespace game
