/*
 * Gives three settings a stored default of 1, then runs a timed loading picture that tracks no
 * real work. Start writes the defaults and the frame-rate target once. After that Update adds each
 * frame's share of FillSeconds to percent, and the bar, the text and the moving object are all
 * drawn from that one value.
 */
#include "game/menu/splash_scene.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"

#include <cmath>

namespace game {

void SplashScene::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("sliderLoading", sliderLoading);
    visitor.Field("textLoading", textLoading);
    visitor.Field("_loadingObject", _loadingObject);
    visitor.Field("_firstPoint", _firstPoint);
    visitor.Field("_lastPoint", _lastPoint);
    visitor.Field("percent", percent);
}

void SplashScene::Start() {
    // A new player hears the game and feels it; a returning one keeps what he chose.
    for (const std::string* key : {&Config::PP_Sound, &Config::PP_Music, &Config::PP_Haptic}) {
        if (!DataFunctions::HasData(*key)) {
            DataFunctions::SaveData(*key, 1);
        }
    }
    engine::Application::SetTargetFrameRate(TargetFrameRate);
}

void SplashScene::Update() {
    // A fraction from 0 to 1, not a percentage: a frame of 0.06 s adds 0.06 / 6 = 0.01.
    percent += engine::Time::DeltaTime() / FillSeconds;
    if (percent > 1) {
        return; // the last frame's picture stays
    }
    if (engine::Image* bar = sliderLoading.Get()) {
        bar->SetFillAmount(percent);
    }
    if (engine::Text* text = textLoading.Get()) {
        // Rounded to the nearest whole number, so 0.456 reads "Loading...46".
        text->SetText("Loading..." + std::to_string(std::lround(percent * 100)));
    }
    engine::RectTransform* traveller = _loadingObject.Get();
    const engine::RectTransform* first = _firstPoint.Get();
    const engine::RectTransform* last = _lastPoint.Get();
    if (traveller != nullptr && first != nullptr && last != nullptr) {
        // Straight-line blend: at 0.25 the object stands a quarter of the way from first to last.
        traveller->SetAnchoredPosition(first->AnchoredPosition() +
                                       percent * (last->AnchoredPosition() - first->AnchoredPosition()));
    }
}

} // namespace game
