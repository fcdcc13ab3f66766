/*
 * Shows a pointing hand as a repeating pulse after a delay. ActivateHandPointer sets the start
 * time, and Update then counts t down from 1 to 0, drawing the image with an alpha taken from a
 * curve, and begins again with a sound while HandActive stays set.
 */
#include "game/level/hand_pointer.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/effects/sound_player.h"
#include "game/level/game_play_manager.h"

namespace game {

void HandPointer::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("sprite", sprite);
    visitor.Field("speed", speed);
    visitor.Field("delayBeforeStart", delayBeforeStart);
    visitor.Field("alphaCurve", alphaCurve);
    visitor.Field("HandActive", HandActive);
    visitor.Field("t", t);
    visitor.Field("startTime", startTime);
}

void HandPointer::Awake() {
    if (!sprite) {
        sprite = GetComponent<engine::Image>();
    }
    if (engine::Image* image = sprite.Get()) {
        _currentColor = image->GetColor();
        image->SetEnabled(false);
    }
}

void HandPointer::ActivateHandPointer() {
    HandActive = true;
    startTime = static_cast<float>(engine::Time::SinceStart()) + delayBeforeStart;
}

void HandPointer::Update() {
    const float now = static_cast<float>(engine::Time::SinceStart());
    engine::Image* image = sprite.Get();
    if (t > 0 && now > startTime) {
        // A pulse lasts 1 / speed seconds: at speed 2, half a second. The curve is read at 1 - t,
        // so it runs forwards from 0.
        t -= engine::Time::DeltaTime() * speed;
        if (image != nullptr) {
            image->SetEnabled(true);
            engine::Color color = _currentColor;
            color.a = alphaCurve.Evaluate(1 - t);
            image->SetColor(color);
        }
    } else if (image != nullptr) {
        image->SetEnabled(false);
    }
    // Clearing HandActive does not cut a pulse short: t runs out first, and the image is then
    // hidden.
    if (HandActive && t <= 0 && now > startTime) {
        t = 1;
        GamePlayManager* manager = _gamePlayManager.Get();
        if (manager != nullptr && manager->_makeNoise) {
            manager->_makeNoise->PlaySFX("HandPointer");
        }
    }
}

} // namespace game
