/*
 * Animates colours and material parameters over time. The gradient cycle keeps no phase of its
 * own: each update derives the colour from the global clock, so components with equal speed stay
 * in step. The shine instead runs one sequence per drawable, started on enable and stopped on
 * disable.
 */
#include "game/effects/color_effects.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <cmath>

namespace game {

float PingPong01(float value) {
    // The remainder folds back above 1: 0.5 stays 0.5, 1.5 gives 0.5, and 3.25 leaves 1.25, which
    // gives 0.75.
    const float m = std::fmod(std::fabs(value), 2.0f);
    return m <= 1.0f ? m : 2.0f - m;
}

template <typename G>
void GradientColourCycle<G>::CycleFields(engine::FieldVisitor& visitor, const char* targetField) {
    visitor.Field(targetField, target);
    visitor.Field("ColorTransition", ColorTransition);
    visitor.Field("speed", speed);
}

template <typename G> void GradientColourCycle<G>::Update() {
    G* graphic = target.Get();
    if (graphic != nullptr && graphic->gameObject().ActiveInHierarchy()) {
        graphic->SetColor(
            ColorTransition.Evaluate(PingPong01(static_cast<float>(engine::Time::SinceStart()) * speed)));
    }
}

// The template's bodies are in this source file, so other files link against these two
// instantiations; a further graphic type needs its own line here.
template class GradientColourCycle<engine::Text>;
template class GradientColourCycle<engine::Image>;

void Shining::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("width", width);
    visitor.Field("shiningTime", shiningTime);
    visitor.Field("image", image);
    visitor.Field("sprite", sprite);
}

void Shining::Awake() {
    if (!image) {
        image = GetComponent<engine::Image>();
    }
    if (!sprite) {
        sprite = GetComponent<engine::SpriteRenderer>();
    }
    waitForSeconds = 1;
}

void Shining::OnEnable() {
    if (image) {
        // The Ref is captured instead of a raw pointer, so each call looks the image up again and
        // yields null once it is gone.
        StartSequence(ShineLoop([ref = image]() -> engine::Material* {
            engine::Image* i = ref.Get();
            return i != nullptr ? &i->GetMaterial() : nullptr;
        }));
    }
    if (sprite) {
        StartSequence(ShineLoop([ref = sprite]() -> engine::Material* {
            engine::SpriteRenderer* s = ref.Get();
            return s != nullptr ? &s->GetMaterial() : nullptr;
        }));
    }
}

void Shining::OnDisable() {
    // Disabling alone does not stop sequences; without this a re-enable would run two loops.
    StopAllSequences();
}

engine::Sequence Shining::ShineLoop(MaterialOf material) {
    while (material() != nullptr) {
        material()->SetFloat(WidthParameter, width);
        for (float currentTime = 0; currentTime <= shiningTime; currentTime += engine::Time::DeltaTime()) {
            // Fetched again on each frame, because the drawable may have disappeared while the
            // sequence was suspended.
            engine::Material* m = material();
            if (m == nullptr) {
                co_return;
            }
            // With a shiningTime of zero the loop still runs once, at currentTime 0; the test
            // avoids dividing zero by zero and writes 1 directly.
            m->SetFloat(TimeParameter,
                        shiningTime > 0 ? engine::Lerp(0, 1, currentTime / shiningTime) : 1.0f);
            co_await engine::NextFrame{};
        }
        co_await engine::WaitForSeconds{waitForSeconds};
        if (engine::Material* m = material()) {
            m->SetFloat(WidthParameter, 0);
        }
    }
}

} // namespace game
