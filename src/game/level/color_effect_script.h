#pragma once

#include "engine/core/component.h"

namespace game {

// The full-screen colour vignette of the fight: a glow while the hero is powered up and the colour
// cycle of a special-boss arena. The fighter only switches it on and off.
class ColorEffectScript : public engine::Behaviour {
    KA_COMPONENT(ColorEffectScript)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    // The vignette is drawn with the camera and heads-up display; until then both calls change nothing.
    void PowerUpEffect() {}
    void DisableEffect() {}
    void AwakeProc() {}
    void SpecialBossEffect() {}

    bool _specialBossScene = false;
};

} // namespace game
