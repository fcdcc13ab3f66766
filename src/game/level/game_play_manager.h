#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace game {

class CamFollow;
class CamShake;
class CamSlowMotionDelay;
class ColorEffectScript;
class EnemyControl;
class HUDScript;
class LevelDesignScript;
class PowerUpScript;
class GiveMeTheMusic;
class MakeNoise;
class PlayerControl;
class Weapons;

// Runs one level of the fight and is the hub through which fighters reach the camera effects and the
// sound players. Fighters read the play-area limits and the clamp switch from here.
class GamePlayManager : public engine::Behaviour {
    KA_COMPONENT(GamePlayManager)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    // The fighters report their deaths here. What follows (game over, waves, oranges) belongs to the
    // level flow; until it exists a death changes nothing in the level.
    void PlayerDie() {}
    void EnemyDie(EnemyControl* enemy) { (void)enemy; }

    int _currentLevel = 1;
    engine::Ref<PlayerControl> _playerControl;
    std::vector<engine::Ref<EnemyControl>> _activeEnemies;
    bool _gameOver = false;
    engine::Ref<LevelDesignScript> _levelDesignScript;
    engine::Ref<HUDScript> _hUDScript;
    engine::Ref<PowerUpScript> _powerUpScript;
    engine::Ref<CamFollow> _camFollow;
    engine::Ref<CamShake> _camShake;
    engine::Ref<CamSlowMotionDelay> _camSlowMotionDelay;
    engine::Ref<ColorEffectScript> _colorEffectScript;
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
    // Every weapon of the level, and those that can be picked up or are held (a weapon in flight is out
    // of the second list until it lands). Handles only: a destroyed weapon reads as null.
    std::vector<engine::Ref<Weapons>> _allWeapons;
    std::vector<engine::Ref<Weapons>> _availableWeapons;
};

// Registers the level components.
void RegisterLevelComponents();

} // namespace game
