/*
 * Drives a vignette object through its canvas group (opacity) and its ImageEffectt (colour
 * gradient and speed). A power-up fades the vignette in with its own gradient, and disabling fades
 * it out again. Once _specialBossScene is set, the vignette is no longer faded: a power-up only
 * swaps the gradient, and disabling swaps the boss gradient back. At most one fade runs at a time,
 * because the paths that touch the opacity stop running sequences first.
 */
#include "game/level/color_effect_script.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "game/effects/color_effects.h"

#include <algorithm>

namespace game {

namespace {
constexpr float FadeSeconds = 0.5f;
constexpr float SpecialBossSpeed = 1;
constexpr float PowerUpSpeed = 1.6f;
} // namespace

void ColorEffectScript::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_effectVignette", _effectVignette);
    visitor.Field("_canvasGroup", _canvasGroup);
    visitor.Field("_imageEffectt", _imageEffectt);
    visitor.Field("_specialBoss", _specialBoss);
    visitor.Field("_powerUp", _powerUp);
    visitor.Field("_specialBossScene", _specialBossScene);
}

void ColorEffectScript::Awake() {
    AwakeProc();
}

void ColorEffectScript::AwakeProc() {
    engine::GameObject* vignette = _effectVignette.Get();
    KA_FAIL_NULL_MSG(vignette, "the colour effects need their vignette");
    // Only the vignette reference is required; the other two may be left empty and are then taken
    // from components on the vignette object.
    if (!_canvasGroup) {
        _canvasGroup = vignette->GetComponent<engine::CanvasGroup>();
    }
    if (!_imageEffectt) {
        _imageEffectt = vignette->GetComponent<ImageEffectt>();
    }
}

void ColorEffectScript::SpecialBossEffect() {
    _specialBossScene = true;
    // A fade still running would overwrite the full opacity set below, and a fade-out would end by
    // switching the vignette off.
    StopAllSequences();
    SetGradient(_specialBoss, SpecialBossSpeed);
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->SetAlpha(1);
    }
    if (engine::GameObject* vignette = _effectVignette.Get()) {
        vignette->SetActive(true);
    }
}

void ColorEffectScript::PowerUpEffect() {
    if (!_specialBossScene) {
        StartFade(0, 1, FadeSeconds);
    }
    SetGradient(_powerUp, PowerUpSpeed);
}

void ColorEffectScript::DisableEffect() {
    if (_specialBossScene) {
        SetGradient(_specialBoss, SpecialBossSpeed);
        return;
    }
    StartFade(1, 0, FadeSeconds);
}

void ColorEffectScript::SetGradient(const engine::Gradient& gradient, float speed) {
    if (ImageEffectt* effect = _imageEffectt.Get()) {
        effect->ColorTransition = gradient;
        effect->speed = speed;
    }
}

void ColorEffectScript::StartFade(float from, float to, float duration) {
    // A fade-out started during a fade-in (a power-up cut short) takes over rather than fighting it.
    StopAllSequences();
    if (!gameObject().ActiveInHierarchy()) {
        return;
    }
    StartSequence(Fade(from, to, duration));
}

engine::Sequence ColorEffectScript::Fade(float from, float to, float duration) {
    if (engine::GameObject* vignette = _effectVignette.Get()) {
        vignette->SetActive(true);
    }
    // With a duration of 0.5 s and frames of 1/60 s, t grows by 1/30 a frame, about 30 steps.
    for (float t = 0; t < 1; t += engine::Time::DeltaTime() / duration) {
        if (engine::CanvasGroup* group = _canvasGroup.Get()) {
            group->SetAlpha(from + (to - from) * t);
        }
        co_await engine::NextFrame{};
    }
    // The loop ends before t = 1 is applied, so the exact end value is written here.
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->SetAlpha(to);
    }
    // Only a fade down to 0 switches the object off; after a fade-in it has to stay active.
    if (engine::GameObject* vignette = _effectVignette.Get(); vignette != nullptr && to == 0) {
        vignette->SetActive(false);
    }
}

} // namespace game
