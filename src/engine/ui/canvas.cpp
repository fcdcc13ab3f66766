/*
 * Works out how large a canvas draws and which screen rectangle its contents fill. Both are
 * computed from the current screen on each call, so a resize needs no notification. The scale uses
 * the full screen size even when the rectangle is the safe area.
 */
#include "engine/ui/canvas.h"

#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"

#include <cmath>

namespace engine {

float Canvas::ScaleFactorFor(const Vec2& referenceResolution, float match, float screenWidth,
                             float screenHeight) {
    // The logarithms below need positive ratios, so a size of zero or less gives a neutral scale.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) {
        return 1;
    }
    // Blending in log space keeps a 2× wider and 2× taller screen symmetric around the reference.
    const float logWidth = std::log2(screenWidth / referenceResolution.x);
    const float logHeight = std::log2(screenHeight / referenceResolution.y);
    // For 3840×1080 against 1920×1080 the logs are 1 and 0; a match of 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(match)));
}

float Canvas::ScaleFactor() const {
    return ScaleFactorFor(_referenceResolution, _match, static_cast<float>(Screen::Width()),
                          static_cast<float>(Screen::Height()));
}

Rect Canvas::ScreenRect() const {
    if (_fitSafeArea) {
        const UiSystem* ui = GetWorld().GetSystem<UiSystem>();
        return ui != nullptr ? ui->SafeArea() : Screen::SafeArea();
    }
    return Rect{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void Canvas::Fields(FieldVisitor& visitor) {
    visitor.Field("referenceResolution", _referenceResolution);
    visitor.Field("matchWidthOrHeight", _match);
    visitor.Field("sortOrder", _sortOrder);
    visitor.Field("fitSafeArea", _fitSafeArea);
}

} // namespace engine
