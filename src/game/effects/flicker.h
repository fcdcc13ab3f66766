#pragma once

#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "engine/ui/text.h"

#include <vector>

namespace game {

// Blinks `GFX` faster and faster, then hides its own object: the death of fighters, broken objects
// and used-up weapons.
class Flicker : public engine::Behaviour {
    KA_COMPONENT(Flicker)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    // After `delay` scaled seconds, blinks for `Duration` seconds, then deactivates this object.
    engine::Sequence FlickerCoroutine(float delay);

    float flickerSpeedStart = 15;
    float flickerSpeedEnd = 35;
    float Duration = 1.5f;
    std::vector<engine::Ref<engine::GameObject>> GFX;
};

// Blinks a button's text for `flickerDuration` seconds, leaving it shown.
class ButtonFlicker : public engine::Behaviour {
    KA_COMPONENT(ButtonFlicker)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void StartButtonFlicker();
    void OnDisable() override;

    engine::Ref<engine::Text> buttonText;
    float flickerSpeed = 40;
    float flickerDuration = 1;

private:
    engine::Sequence FlickerText();
};

} // namespace game
