#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace game {

class CamShake;
class CamSlowMotionDelay;
class EnemyControl;
class GiveMeTheMusic;
class MakeNoise;
class PlayerControl;

// Runs one level of the fight and is the hub through which fighters reach the camera effects and the
// sound players. Fighters read the play-area limits and the clamp switch from here.
class GamePlayManager : public engine::Behaviour {
    KA_COMPONENT(GamePlayManager)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    int _currentLevel = 1;
    engine::Ref<PlayerControl> _playerControl;
    std::vector<engine::Ref<EnemyControl>> _activeEnemies;
    bool _gameOver = false;
    engine::Ref<CamShake> _camShake;
    engine::Ref<CamSlowMotionDelay> _camSlowMotionDelay;
    engine::Ref<GiveMeTheMusic> _giveMeTheMusic;
    engine::Ref<MakeNoise> _makeNoise;
    // Depth limits (world x) of the play area.
    float _up = -3;
    float _down = 3;
    // Limits along the scrolling axis (world z).
    float _left = -10;
    float _right = 10;
    bool _bossInTheScene = false;
    // Fighters stay inside the play area while set.
    bool _clampCharacterPositions = false;
};

// Registers the level components.
void RegisterLevelComponents();

} // namespace game
