#pragma once

#include "engine/core/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace game {

// Shakes the camera rig object it sits on by moving its local position along three curves.
class CamShake : public engine::Behaviour {
    KA_COMPONENT(CamShake)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    // Starts DoShake(intensity) on this component.
    void Shake(float intensity);
    // One shake of `scale` (times `multiplier`), then back to the rest position. Run on this component.
    engine::Sequence DoShake(float scale);

    engine::AnimationCurve camShakeY, camShakeX, camShakeZ;
    float multiplier = 1;
    bool randomize = false;
    float time = 0.5f;
};

// Slows the game down for a moment of real time.
class CamSlowMotionDelay : public engine::Behaviour {
    KA_COMPONENT(CamSlowMotionDelay)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    // Cancels a running slow motion and starts one of `duration` real seconds.
    void StartSlowMotionDelay(float duration);

    float slowMotionTimeScale = 0.2f;

private:
    engine::Sequence SlowMotion(float duration);
};

} // namespace game
