/*
 * Blinks objects or text by the sign of a sine wave over time. Flicker raises the frequency as it
 * runs and finally deactivates its own object; its coroutine is only returned, so the caller has
 * to start it. ButtonFlicker starts its own sequence, keeps one frequency and ends with the text
 * shown.
 */
#include "game/effects/flicker.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/effects/math_utilities.h"

#include <cmath>

namespace game {

void Flicker::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("flickerSpeedStart", flickerSpeedStart);
    visitor.Field("flickerSpeedEnd", flickerSpeedEnd);
    visitor.Field("Duration", Duration);
    visitor.Field("GFX", GFX);
}

engine::Sequence Flicker::FlickerCoroutine(float delay) {
    co_await engine::WaitForSeconds{delay};
    const double started = engine::Time::SinceStart();
    float t = 0;
    while (t < 1.0f) {
        // The eased weight keeps the blinking slow at first: with the default speeds, t = 0.5
        // gives a weight of about 0.29 and a speed of about 20.9, not 25.
        const float speed = engine::Lerp(flickerSpeedStart, flickerSpeedEnd, MathUtilities::Coserp(0, 1, t));
        // Time is counted from the end of the delay, so the wave starts at zero and the objects
        // start hidden.
        const float s = std::sin(speed * static_cast<float>(engine::Time::SinceStart() - started));
        for (const auto& object : GFX) {
            if (engine::GameObject* g = object.Get()) {
                g->SetActive(s < 0);
            }
        }
        // A zero or negative duration ends at once instead of never.
        t = Duration > 0 ? t + engine::Time::DeltaTime() / Duration : 1.0f;
        co_await engine::NextFrame{};
    }
    gameObject().SetActive(false);
}

void ButtonFlicker::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("buttonText", buttonText);
    visitor.Field("flickerSpeed", flickerSpeed);
    visitor.Field("flickerDuration", flickerDuration);
}

void ButtonFlicker::StartButtonFlicker() {
    StartSequence(FlickerText());
}

engine::Sequence ButtonFlicker::FlickerText() {
    for (float t = 0; t < flickerDuration; t += engine::Time::DeltaTime()) {
        if (engine::Text* text = buttonText.Get()) {
            text->SetEnabled(std::sin(static_cast<float>(engine::Time::SinceStart()) * flickerSpeed) > 0);
        }
        co_await engine::NextFrame{};
    }
    // The last blink may have switched the text off, so it is shown again whatever the phase.
    if (engine::Text* text = buttonText.Get()) {
        text->SetEnabled(true);
    }
}

void ButtonFlicker::OnDisable() {
    if (engine::Text* text = buttonText.Get()) {
        text->SetEnabled(true);
    }
}

} // namespace game
