#pragma once

#include "engine/core/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

namespace game {

class GamePlayManager;

// The hand that points the way on after a wave: once activated it waits `delayBeforeStart` seconds,
// then pulses every 1 / `speed` seconds (with a sound) until the level flow clears `HandActive`. It
// runs on scaled time, so a paused game holds the pulse where it is.
class HandPointer : public engine::Behaviour {
    KA_COMPONENT(HandPointer)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Update() override;

    void ActivateHandPointer();
    void DeActivateHandPointer() { HandActive = false; }

    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<engine::Image> sprite;
    float speed = 0.8f;
    float delayBeforeStart = 2;
    engine::AnimationCurve alphaCurve;
    bool HandActive = false;
    float t = 0;
    float startTime = 0;
    engine::Color _currentColor{1, 1, 1, 1};
};

} // namespace game
