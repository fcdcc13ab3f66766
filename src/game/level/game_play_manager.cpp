#include "game/level/game_play_manager.h"

#include "engine/resources/component_registry.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/level/cam_shake.h"
#include "game/menu/music_player.h"
#include "game/menu/sound_player.h"

namespace game {

void GamePlayManager::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_currentLevel", _currentLevel);
    visitor.Field("_playerControl", _playerControl);
    visitor.Field("_activeEnemies", _activeEnemies);
    visitor.Field("_gameOver", _gameOver);
    visitor.Field("_camShake", _camShake);
    visitor.Field("_camSlowMotionDelay", _camSlowMotionDelay);
    visitor.Field("_giveMeTheMusic", _giveMeTheMusic);
    visitor.Field("_makeNoise", _makeNoise);
    visitor.Field("_up", _up);
    visitor.Field("_down", _down);
    visitor.Field("_left", _left);
    visitor.Field("_right", _right);
    visitor.Field("_bossInTheScene", _bossInTheScene);
    visitor.Field("_clampCharacterPositions", _clampCharacterPositions);
}

void RegisterLevelComponents() {
    engine::ComponentRegistry::RegisterComponent<GamePlayManager>();
    engine::ComponentRegistry::RegisterComponent<CamShake>();
    engine::ComponentRegistry::RegisterComponent<CamSlowMotionDelay>();
}

} // namespace game
