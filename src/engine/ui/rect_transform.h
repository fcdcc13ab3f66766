#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

// Places a UI element inside its parent's rectangle. Anchors (0..1 of the parent) give the anchor
// region; the pivot (0..1 of the element) is the point that sits at `anchoredPosition` from the
// anchor region's pivot point; `sizeDelta` is the size beyond the anchor region. Positions and
// sizes are in canvas units (reference-resolution pixels), scaled by the canvas to screen pixels.
// The object's local scale scales the element about its pivot.
class RectTransform : public Component {
    KA_COMPONENT(RectTransform)
public:
    const Vec2& AnchorMin() const { return _anchorMin; }
    const Vec2& AnchorMax() const { return _anchorMax; }
    const Vec2& Pivot() const { return _pivot; }
    const Vec2& AnchoredPosition() const { return _anchoredPosition; }
    const Vec2& SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(const Vec2& value) { _anchorMin = value; }
    void SetAnchorMax(const Vec2& value) { _anchorMax = value; }
    void SetAnchors(const Vec2& min, const Vec2& max) { _anchorMin = min, _anchorMax = max; }
    void SetPivot(const Vec2& value) { _pivot = value; }
    void SetAnchoredPosition(const Vec2& value) { _anchoredPosition = value; }
    void SetSizeDelta(const Vec2& value) { _sizeDelta = value; }

    // The element's rectangle on screen, in pixels (bottom-left origin), as laid out now. Elements
    // outside any canvas lay out against the whole screen at scale 1.
    Rect ScreenRect() const;
    // The rectangle in the parent's canvas units, relative to the parent's pivot (what a layout
    // editor shows as "rect").
    Vec2 RectSize() const;
    // The canvas this element belongs to (nearest above, itself included), or null.
    Canvas* GetCanvas() const;
    // Screen pixels per canvas unit of this element's anchored position and size delta: the canvas's
    // scale with the local scales of every element above applied (its own not included).
    Vec2 PositionScale() const;
    // Screen pixels → this element's local canvas units around its pivot.
    Vec2 ScreenToLocal(const Vec2& screenPoint) const;

    // Content: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta".
    void Fields(FieldVisitor& visitor) override;

private:
    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{0, 0};
    Vec2 _sizeDelta{100, 100};
};

} // namespace engine
