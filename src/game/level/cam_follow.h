#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

// The fight camera rig: follows the hero along the level with a wanted distance and height that the
// fight changes (power-up, boss, grabs) and short pushes after blows. The view never scrolls left of
// the level's start (`_minLeft`) nor right of the running wave's end (`_maxRight`).
class CamFollow : public engine::Behaviour {
    KA_COMPONENT(CamFollow)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // The normal view, without any push.
    void Reset();
    // The wide view of a hero powering up.
    void PowerUpEffect();
    // The close view of a grab.
    void CloserEffect();
    // The wide view while a boss is in play.
    void BossEffect();
    // A short push of the view after a blow: repeated blows within half a second add up to the clamps,
    // and the view returns 0.5 s after the last one.
    void TemproraryEffect(float amount);
    void ResetTemprorary();
    // Jumps to where the view of a target standing at `p` belongs, with no easing.
    void SetPosition(const engine::Vec3& p);
    // Follows `target` from now on.
    void Follow(engine::GameObject& target);
    // The view scrolls no further left than the level's start, and no further right than the running
    // wave's end.
    void StartLevelAt(float levelStart) { _minLeft = levelStart; }
    void OpenUpTo(float waveEnd) { _maxRight = waveEnd; }

    engine::Ref<engine::GameObject> _target;
    engine::Vec3 offset{0, 0, 0};
    float _distanceToTarget = 8;
    float _distanceToTargetT = 8;
    float _distanceToTargetB = 10;
    float _heightOffset = 2.2f;
    float _heightOffsetT = 2.2f;
    float _heightOffsetB = 2.5f;
    engine::Vec3 _viewAngle{6.3f, -90, 0};
    float _dt = 0;
    float _dh = 0;
    engine::Vec3 _damp{3, 2, 3};
    float _minLeft = -1000;
    float _maxRight = 1000;
    // Scenes without a level flow to place the camera start it on its target instead of sliding in.
    bool _startAtTarget = false;
};

} // namespace game
