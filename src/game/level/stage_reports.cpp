// The level as the fight's stage: what fighters, weapons and pickups report, turned into the camera's
// moves, the heads-up display, the power-up bar, sounds and music.

#include "engine/core/game_object.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/effects/music_player.h"
#include "game/effects/sound_player.h"
#include "game/level/cam_follow.h"
#include "game/level/cam_shake.h"
#include "game/level/color_effect_script.h"
#include "game/level/game_play_manager.h"
#include "game/level/hud_script.h"
#include "game/level/level_design_script.h"
#include "game/level/power_up_script.h"

namespace game {

// False as well when there is no level design, so PowerUpEnded then picks between the boss and the
// ordinary track.
bool GamePlayManager::SpecialBossScene() const {
    const LevelDesignScript* design = _levelDesignScript.Get();
    return design != nullptr && design->_specialBossScene;
}

bool GamePlayManager::HeroPowerUpOn() const {
    const PlayerControl* hero = _playerControl.Get();
    return hero != nullptr && hero->_poweredUp;
}

// Null without a hero and also once `_levelCompleted` is set, so the result has to be checked at
// each use. It points at the hero's own transform, not at a copy.
const engine::Transform* GamePlayManager::CollectingHero() const {
    const PlayerControl* hero = _playerControl.Get();
    return hero != nullptr && !_levelCompleted ? &hero->transform() : nullptr;
}

void GamePlayManager::EnemyDefeated(EnemyDriver& enemy) {
    // A driver that is not an EnemyControl casts to null, and EnemyDie returns at once on null:
    // such a defeat counts for nothing here.
    EnemyDie(dynamic_cast<EnemyControl*>(&enemy));
}

// Music, bar and colour effect are looked up one by one, so a level that lacks one of them still
// gets the others.
void GamePlayManager::PowerUpStarted() {
    if (GiveMeTheMusic* music = _giveMeTheMusic.Get()) {
        music->PlayMusic("PowerUp");
    }
    if (PowerUpScript* bar = _powerUpScript.Get()) {
        bar->ShowPowerUpInfo();
    }
    if (ColorEffectScript* effect = _colorEffectScript.Get()) {
        effect->PowerUpEffect();
    }
}

void GamePlayManager::PowerUpEnded() {
    if (ColorEffectScript* effect = _colorEffectScript.Get()) {
        effect->DisableEffect();
    }
    GiveMeTheMusic* music = _giveMeTheMusic.Get();
    // The colour effect is already off by now; only the music is held back. LastWaveCleared raises
    // `_gameOver` too, so a power-up that runs out after the last wave does not start the fight's
    // track again.
    if (_gameOver || music == nullptr) {
        return;
    }
    // The special boss scene is asked first and wins over `_bossInTheScene`. BossMusic and the
    // ordinary branch of SetWave keep their track back while the hero is powered up, so the track
    // that fits the fight has to be chosen afresh here.
    music->PlayMusic(SpecialBossScene() ? "SPBoss" : _bossInTheScene ? "Boss" : "Game");
}

void GamePlayManager::PlaySFX(const std::string& name) {
    if (MakeNoise* noise = _makeNoise.Get()) {
        noise->PlaySFX(name);
    }
}

void GamePlayManager::ShowHeroHealth(float maximum, float current) {
    if (HUDScript* hud = _hUDScript.Get()) {
        hud->ChangePlayerHealth(maximum, current);
    }
}

void GamePlayManager::ShowEnemyStatus(float maximum, float current, const std::string& name,
                                      engine::GameObject* enemy) {
    if (HUDScript* hud = _hUDScript.Get()) {
        hud->ChangeEnemyStatus(maximum, current, name, enemy);
    }
}

void GamePlayManager::ShowInfoText(const std::string& text, int direction) {
    if (HUDScript* hud = _hUDScript.Get()) {
        hud->InfoTextEffect(text, direction);
    }
}

void GamePlayManager::ShowHitText(int direction) {
    if (HUDScript* hud = _hUDScript.Get()) {
        hud->HitTextEffect(direction);
    }
}

void GamePlayManager::AddPowerUp(float amount) {
    if (PowerUpScript* bar = _powerUpScript.Get()) {
        bar->SetPowerUpBarValue(amount);
    }
}

void GamePlayManager::CameraEffect(float amount) {
    if (CamFollow* camera = _camFollow.Get()) {
        camera->TemproraryEffect(amount);
    }
}

void GamePlayManager::CameraShake(float scale) {
    if (CamShake* shake = _camShake.Get()) {
        shake->Shake(scale);
    }
}

void GamePlayManager::SlowMotion(float seconds) {
    if (CamSlowMotionDelay* slow = _camSlowMotionDelay.Get()) {
        slow->StartSlowMotionDelay(seconds);
    }
}

void GamePlayManager::FrameCloser() {
    if (CamFollow* camera = _camFollow.Get()) {
        camera->CloserEffect();
    }
}

void GamePlayManager::FramePowerUp() {
    if (CamFollow* camera = _camFollow.Get()) {
        camera->PowerUpEffect();
    }
}

void GamePlayManager::FrameFight() {
    CamFollow* camera = _camFollow.Get();
    if (camera == nullptr) {
        return;
    }
    // The flag goes up when bosses are let in, while BossMusic calls BossEffect only after its
    // delay. A call in between therefore already frames the boss. Still bosses of a special boss
    // scene do not raise the flag, so with them alone this resets the camera.
    if (_bossInTheScene) {
        camera->BossEffect();
    } else {
        camera->Reset();
    }
}

} // namespace game
