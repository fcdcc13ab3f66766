#pragma once

#include "engine/core/component.h"
#include "engine/core/gradient.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class ImageEffectt;

// The full-screen colour vignette of the fight: a glow while the hero is powered up and the colour
// cycle of a special-boss arena, which stays on for the whole level.
class ColorEffectScript : public engine::Behaviour {
    KA_COMPONENT(ColorEffectScript)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    // Takes the vignette's group and colour cycle when the content did not name them.
    void Awake() override;

    void AwakeProc();
    void SpecialBossEffect();
    void PowerUpEffect();
    void DisableEffect();

    engine::Ref<engine::GameObject> _effectVignette;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<ImageEffectt> _imageEffectt;
    engine::Gradient _specialBoss;
    engine::Gradient _powerUp;
    bool _specialBossScene = false;

private:
    void StartFade(float from, float to, float duration);
    engine::Sequence Fade(float from, float to, float duration);
    void SetGradient(const engine::Gradient& gradient, float speed);
};

} // namespace game
