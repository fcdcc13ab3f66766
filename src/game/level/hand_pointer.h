#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class GamePlayManager;

// The go-right hint between waves: a pointing hand that shows after `delayBeforeStart` seconds. The
// level flow switches it on and off; its looks arrive with the heads-up display.
class HandPointer : public engine::Behaviour {
    KA_COMPONENT(HandPointer)
public:
    void Fields(engine::FieldVisitor& visitor) override {
        visitor.Field("_gamePlayManager", _gamePlayManager);
        visitor.Field("delayBeforeStart", delayBeforeStart);
        visitor.Field("startTime", startTime);
        visitor.Field("_active", _active);
    }
    void HandActive(bool active) { _active = active; }
    bool Active() const { return _active; }

    engine::Ref<GamePlayManager> _gamePlayManager;
    float delayBeforeStart = 1;
    // Scaled game time at which the hand shows.
    float startTime = 0;
    bool _active = false;
};

} // namespace game
