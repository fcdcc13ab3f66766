/*
 * Stands in for the level's activation and the player's controls in a test arena. The first update
 * passes the manager to the fighters and runs their set-up, and that same update and each later
 * one turn the input axes and keys into calls on the hero. Activation has to come first, because
 * driving the hero relies on what his set-up prepared. Enemies are only set up here and are not
 * steered.
 */
#include "game/fighter/arena_driver.h"

#include "engine/input/input.h"
#include "game/control/enemy_control.h"
#include "game/fighter/character_control.h"
#include "game/level/game_play_manager.h"

#include <cmath>

namespace game {

void ArenaDriver::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_hero", _hero);
    visitor.Field("_enemies", _enemies);
    visitor.Field("_activated", _activated);
}

void ArenaDriver::Activate() {
    // This flag is also one of the stored fields, so an arena loaded with it already true skips
    // activation.
    _activated = true;
    auto activate = [this](CharacterControl& fighter, bool stayInStage) {
        // The manager and the flags are assigned before AwakeProc so that the fighter's set-up
        // already sees them.
        fighter._gamePlayManager = _gamePlayManager;
        fighter._dontRun = false;
        fighter._stayInStage = stayInStage;
        fighter.AwakeProc();
    };
    if (CharacterControl* hero = _hero.Get()) {
        activate(*hero, true);
    }
    for (const auto& enemy : _enemies) {
        if (!enemy) {
            continue;
        }
        enemy->_gamePlayManager = _gamePlayManager;
        enemy->_dontRun = false;
        enemy->_stayInStage = false;
        // Enemies are set up through their drivers, which also hand them their statistics.
        if (EnemyControl* driver = enemy->GetComponent<EnemyControl>()) {
            driver->AwakeProc();
            driver->SetValues();
        } else {
            enemy->AwakeProc();
        }
    }
    if (GamePlayManager* manager = _gamePlayManager.Get()) {
        manager->_clampCharacterPositions = true;
    }
}

void ArenaDriver::DriveHero(CharacterControl& hero) {
    const engine::Vec3 axis(engine::Input::GetAxis(engine::Axis::UpDown), 0,
                            engine::Input::GetAxis(engine::Axis::LeftRight));
    // With z at 0 neither branch runs, so a hero who stops or walks straight up or down keeps his
    // last facing.
    if (axis.z > 0) {
        hero._direction = 1;
    } else if (axis.z < 0) {
        hero._direction = -1;
    }
    // A diagonal push of (1, 0, 1) has length 1.41 and is capped at 1; a half push of 0.5 passes
    // through and gives a slower walk.
    hero.WalkAnimation(std::fmin(1.0f, glm::length(axis)));
    hero.Movement(axis);
    hero.LookatDirection();
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) {
        hero.Jump();
    }
    // The guard is held; the other actions fire on the press.
    const bool guard = engine::Input::GetKey(engine::KeyCode::V);
    // The key is compared with the hero's state and not with its last value, so if the guard ends
    // while V is still held, it is asked for again on the next frame.
    if (guard && hero._state != AnimStates::DEFENCE) {
        hero.Defence(true);
    } else if (!guard && hero._state == AnimStates::DEFENCE) {
        hero.Defence(false);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Z)) {
        hero.PunchCombo();
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::X)) {
        hero.KickCombo();
    }
    // Pushing ahead while grabbing lunges into a flying grab.
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) {
        // The product is positive when the push goes the way he faces: facing -1 with z at -0.8
        // gives 0.8, which is above 0.5 and lunges.
        hero.GrabCombo(axis.z * static_cast<float>(hero._direction) > 0.5f);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::P)) {
        // The mirror flag is set before the trigger so that it is in place when the animation
        // starts.
        hero.SetAnimBool("PowerUpMirror", hero._direction < 0);
        hero.SetAnimTrigger("PowerUp");
    }
}

void ArenaDriver::Update() {
    // The fighters' own start (controller set-up) has run by the first frame's updates.
    if (!_activated) {
        Activate();
    }
    if (CharacterControl* hero = _hero.Get()) {
        DriveHero(*hero);
    }
}

} // namespace game
