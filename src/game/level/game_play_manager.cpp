#include "game/level/game_play_manager.h"

#include "engine/resources/component_registry.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/fighter/weapons.h"
#include "game/level/cam_follow.h"
#include "game/level/cam_shake.h"
#include "game/level/color_effect_script.h"
#include "game/level/hud_script.h"
#include "game/level/level_design_script.h"
#include "game/level/power_up_script.h"
#include "game/menu/music_player.h"
#include "game/menu/sound_player.h"

namespace game {

void GamePlayManager::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_currentLevel", _currentLevel);
    visitor.Field("_playerControl", _playerControl);
    visitor.Field("_activeEnemies", _activeEnemies);
    visitor.Field("_gameOver", _gameOver);
    visitor.Field("_levelDesignScript", _levelDesignScript);
    visitor.Field("_hUDScript", _hUDScript);
    visitor.Field("_powerUpScript", _powerUpScript);
    visitor.Field("_camFollow", _camFollow);
    visitor.Field("_camShake", _camShake);
    visitor.Field("_camSlowMotionDelay", _camSlowMotionDelay);
    visitor.Field("_colorEffectScript", _colorEffectScript);
    visitor.Field("_giveMeTheMusic", _giveMeTheMusic);
    visitor.Field("_makeNoise", _makeNoise);
    visitor.Field("_up", _up);
    visitor.Field("_down", _down);
    visitor.Field("_left", _left);
    visitor.Field("_right", _right);
    visitor.Field("_bossInTheScene", _bossInTheScene);
    visitor.Field("_clampCharacterPositions", _clampCharacterPositions);
    visitor.Field("_allWeapons", _allWeapons);
    visitor.Field("_availableWeapons", _availableWeapons);
}

void RegisterLevelComponents() {
    engine::ComponentRegistry::RegisterComponent<GamePlayManager>();
    engine::ComponentRegistry::RegisterComponent<CamShake>();
    engine::ComponentRegistry::RegisterComponent<CamSlowMotionDelay>();
    engine::ComponentRegistry::RegisterComponent<CamFollow>();
    engine::ComponentRegistry::RegisterComponent<ColorEffectScript>();
    engine::ComponentRegistry::RegisterComponent<HUDScript>();
    engine::ComponentRegistry::RegisterComponent<LevelDesignScript>();
    engine::ComponentRegistry::RegisterComponent<PowerUpScript>();
}

void LevelDesignScript::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_specialBossScene", _specialBossScene);
}

} // namespace game
