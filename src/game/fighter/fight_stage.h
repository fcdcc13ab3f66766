#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Transform;
} // namespace engine

namespace game {

class CharacterControl;
class EnemyControl;
class EnemyDriver;
class Orange;
class Weapons;

// The level as the fight sees it. Fighters, weapons, breakable objects and pickups report what happens
// to them through it (deaths, hits for the camera and the heads-up display, pick-ups) and read the
// play area from it; the level implements it, so nothing below the level reaches into the level.
class FightStage : public engine::Behaviour {
public:
    // --- What the level shares with the fight (registered and dumped by the level).
    // Depth limits (world x) of the play area.
    float _up = -3;
    float _down = 3;
    // Limits along the scrolling axis (world z).
    float _left = -10;
    float _right = 10;
    // Fighters stay inside the play area while set.
    bool _clampCharacterPositions = false;
    bool _bossInTheScene = false;
    bool _gameOver = false;
    // Every weapon of the level, and those that can be picked up or are held (a weapon in flight is out
    // of the second list until it lands). Handles only: a destroyed weapon reads as null.
    std::vector<engine::Ref<Weapons>> _allWeapons;
    std::vector<engine::Ref<Weapons>> _availableWeapons;
    // The bananas lying in the level.
    std::vector<engine::Ref<engine::GameObject>> _bananaTransform;

    // `position` held within the depth limits and, when `alongLevel`, `margin` inside the limits along
    // the level (their middle when the margins overlap).
    engine::Vec3 InsidePlayArea(engine::Vec3 position, bool alongLevel, float margin) const;

    // --- Questions.
    // A special boss's yard: the play area is closed at both ends.
    virtual bool SpecialBossScene() const = 0;
    // The hero's driver has its power-up on (from the request until the power-up ends).
    virtual bool HeroPowerUpOn() const = 0;
    // The hero who may collect a pickup now, or null (no hero, or the level is won).
    virtual const engine::Transform* CollectingHero() const = 0;

    // --- What a hero's skills and whoever plays the hero ask of the level.
    // The running wave's enemies in play: a skill picks its targets among them.
    virtual const std::vector<engine::Ref<EnemyControl>>& ActiveEnemies() const = 0;
    // The cooldown overlays of skill group `group` (0 web shooter, 1 armoured, 2 brute), one per slot;
    // empty for any other group.
    virtual const std::vector<engine::Ref<engine::Image>>& SkillCooldowns(int group) const = 0;
    // The skill index shown at skill bar place `place`, or -1 (no button there, or its cooldown is
    // running).
    virtual int ReadySkillAt(int place) const = 0;

    // --- Reports.
    virtual void PlayerDie() = 0;
    virtual void EnemyDefeated(EnemyDriver& enemy) = 0;
    // The next orange of the pool, taken out of it; see GamePlayManager.
    virtual Orange* TakeOrange() = 0;
    virtual void PickOrange(Orange* orange) = 0;
    virtual void PickBanana(float percent, engine::GameObject* banana) = 0;
    virtual void EnemyPickedBanana(CharacterControl* eater, float percent, engine::GameObject* banana) = 0;
    virtual void BananaSpawned(engine::GameObject* banana) = 0;
    // The hero's power-up begins (the powering-up animation starts) and ends.
    virtual void PowerUpStarted() = 0;
    virtual void PowerUpEnded() = 0;

    // --- Sound and the heads-up display.
    virtual void PlaySFX(const std::string& name) = 0;
    virtual void ShowHeroHealth(float maximum, float current) = 0;
    virtual void ShowEnemyStatus(float maximum, float current, const std::string& name,
                                 engine::GameObject* enemy) = 0;
    // A short text over the fight ("Knockdown!!"), drifting towards `direction`.
    virtual void ShowInfoText(const std::string& text, int direction) = 0;
    virtual void ShowHitText(int direction) = 0;
    // Adds `amount` (negative to drain) to the hero's power-up bar.
    virtual void AddPowerUp(float amount) = 0;

    // --- The camera.
    virtual void CameraEffect(float amount) = 0;
    virtual void CameraShake(float scale) = 0;
    virtual void SlowMotion(float seconds) = 0;
    // The view closes in on a grab, pulls back for the power-up, and returns to the fight's view (the
    // boss view while a boss is in the scene; the normal view also drops a temporary push-in).
    virtual void FrameCloser() = 0;
    virtual void FramePowerUp() = 0;
    virtual void FrameFight() = 0;
};

// The stage of the active scene, or null (a bare test arena).
FightStage* FindFightStage();

} // namespace game
