#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

// A screen-space canvas: the root of a UI tree, covering the whole screen. Its contents are laid
// out in reference-resolution units and scaled to the screen by matching width, height or a blend
// of both (0 = match width, 1 = match height, geometric blend in between), so a HUD designed at
// 1920×1080 keeps its proportions on every phone.
class Canvas : public Behaviour {
    KA_COMPONENT(Canvas)
public:
    const Vec2& ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const Vec2& resolution) { _referenceResolution = resolution; }
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = match; }
    // Canvases draw in ascending order; later ones on top and first to receive pointers.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    // Whether the contents lay out inside the UI's safe area (clear of notches and of a banner) rather
    // than the whole screen; the scale still follows the whole screen, so controls keep their size.
    bool FitsSafeArea() const { return _fitSafeArea; }
    void SetFitSafeArea(bool fit) { _fitSafeArea = fit; }

    // Screen pixels per canvas unit at the current screen size.
    float ScaleFactor() const;
    static float ScaleFactorFor(const Vec2& referenceResolution, float match, float screenWidth,
                                float screenHeight);
    // The rectangle the contents lay out in: the whole screen, or the safe area when fitted to it.
    Rect ScreenRect() const;

    // Content: "referenceResolution", "matchWidthOrHeight", "sortOrder", "fitSafeArea".
    void Fields(FieldVisitor& visitor) override;

private:
    Vec2 _referenceResolution{1920, 1080};
    float _match = 0.5f;
    int _sortOrder = 0;
    bool _fitSafeArea = false;
};

} // namespace engine
