#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

// The fight camera rig: follows the hero along the level with a wanted distance and height that the
// fight changes (power-up, boss, grabs) and short pushes after blows.
class CamFollow : public engine::Behaviour {
    KA_COMPONENT(CamFollow)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    // A short push of the view after a blow: repeated blows within half a second add up to the clamps,
    // and the view returns 0.5 s after the last one.
    void TemproraryEffect(float amount);
    void ResetTemprorary();
    // The level flow's calls: back to the ordinary view, and the wider view of a boss fight; they
    // arrive with the camera rig.
    void Reset() {}
    void BossEffect() {}

    engine::Ref<engine::GameObject> _target;
    engine::Vec3 offset{0, 0, 0};
    float _distanceToTarget = 7;
    float _distanceToTargetT = 7;
    float _distanceToTargetB = 10;
    float _heightOffset = 2;
    float _heightOffsetT = 2;
    float _heightOffsetB = 2.5f;
    engine::Vec3 _viewAngle{6.3f, -90, 0};
    float _dt = 0;
    float _dh = 0;
    engine::Vec3 _damp{3, 2, 3};
    float _minLeft = -1000;
    float _maxRight = 1000;
};

} // namespace game
