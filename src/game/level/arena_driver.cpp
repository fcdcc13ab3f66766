#include "game/level/arena_driver.h"

#include "engine/core/game_object.h"

#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/fighter/character_control.h"
#include "game/fighter/player_skill_base.h"
#include "game/level/game_play_manager.h"

namespace game {

void ArenaDriver::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_hero", _hero);
    visitor.Field("_enemies", _enemies);
    visitor.Field("_activated", _activated);
}

void ArenaDriver::Activate() {
    _activated = true;
    if (CharacterControl* hero = _hero.Get()) {
        hero->EnterStage(_gamePlayManager.Get(), true);
        hero->LetRun();
        // The hero's driver sets him up and waits for the player's first input.
        if (PlayerControl* driver = hero->GetComponent<PlayerControl>()) {
            driver->AwakeProc();
            if (GamePlayManager* manager = _gamePlayManager.Get();
                manager != nullptr && !manager->_playerControl) {
                manager->_playerControl = driver;
                if (PlayerSkillBase* skill = hero->GetComponent<PlayerSkillBase>()) {
                    skill->GetDataForSkill(*manager);
                }
            }
        } else {
            hero->AwakeProc();
        }
    }
    for (const auto& enemy : _enemies) {
        if (!enemy) {
            continue;
        }
        enemy->EnterStage(_gamePlayManager.Get(), false);
        enemy->LetRun();
        // Enemies are set up through their drivers, which also hand them their statistics.
        if (EnemyControl* driver = enemy->GetComponent<EnemyControl>()) {
            driver->_playerCharacterControl = _hero;
            driver->AwakeProc();
            driver->SetValues();
        } else {
            enemy->AwakeProc();
        }
    }
    if (GamePlayManager* manager = _gamePlayManager.Get()) {
        manager->_clampCharacterPositions = true;
        // The arena's fighters are all in play at once: the skills choose their targets among them.
        for (const auto& enemy : _enemies) {
            if (EnemyControl* driver = enemy ? enemy->GetComponent<EnemyControl>() : nullptr) {
                manager->_activeEnemies.emplace_back(driver);
            }
        }
        if (const PlayerControl* driver = manager->_playerControl.Get()) {
            manager->ActivateSkills(*driver);
        }
    }
}

void ArenaDriver::Update() {
    // The fighters' own start (controller set-up) has run by the first frame's updates.
    if (!_activated) {
        Activate();
    }
}

} // namespace game
