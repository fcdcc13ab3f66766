/*
 * Turns a control's placement, an offset from its anchor point and a width in canvas units, into a
 * rectangle in screen pixels and applies it to the control's transform. The free functions work on
 * a TouchLayoutFrame alone, while the slot's methods measure that frame from the live rectangle
 * and write the result back. The content's own position and scale are captured once, and each
 * placement is computed from that copy, so repeated placing does not add up. Frame() makes the
 * capture, so it has to run before the captured values are read.
 */
#include "game/control/touch_layout_slot.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Layouts come out in fractional pixels: an edge within a pixel of the screen's still counts as on it.
constexpr float EdgeTolerance = 1;

// The height follows the content's aspect: content of 200 x 100 at width 300 gives 300 x 150. A
// content width of zero or less gives a square.
engine::Vec2 SizeAt(const TouchLayoutFrame& frame, float width) {
    const float aspect = frame.contentSize.x > 0 ? frame.contentSize.y / frame.contentSize.x : 1;
    return engine::Vec2(width, width * aspect);
}

} // namespace

engine::Rect PlacedRect(const TouchLayoutFrame& frame, const TouchLayoutPlacement& placement,
                        const engine::Rect& area) {
    // The anchor is a fraction of the area, the offset is in canvas units. In a 1000 x 500 area at
    // the origin, anchor (1, 0), offset (-100, 80) and 2 pixels per unit put the centre at (800,
    // 160).
    const engine::Vec2 centre = area.Min() + frame.anchor * area.Size() + placement.offset * frame.unitScale;
    const engine::Vec2 size = SizeAt(frame, placement.size) * frame.unitScale;
    return engine::Rect{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

TouchLayoutPlacement KeptInside(const TouchLayoutFrame& frame, TouchLayoutPlacement placement,
                                const engine::Rect& area) {
    const float smallest = frame.contentSize.x * TouchLayoutMinScale;
    const float largest = frame.contentSize.x * TouchLayoutMaxScale;
    // The size is settled before the rectangle is built, because it decides how far the edges
    // overhang. A content width of 100 allows 60 to 200.
    placement.size = std::clamp(placement.size, smallest, largest);
    const engine::Rect rect = PlacedRect(frame, placement, area);
    // A control larger than the area is centred in it rather than pushed off one edge.
    const auto shift = [](float low, float high, float areaLow, float areaHigh) {
        if (high - low >= areaHigh - areaLow) {
            // An edge pair of 50 and 170 in an area of 0 to 100 gives (100 - 220) / 2 = -60, so
            // the control ends at -10 to 110.
            return (areaLow + areaHigh - low - high) * 0.5f;
        }
        // The control is smaller than the area here, so at most one edge overhangs and one shift
        // cures it.
        return low < areaLow ? areaLow - low : (high > areaHigh ? areaHigh - high : 0.0f);
    };
    const engine::Vec2 moved(shift(rect.x, rect.x + rect.width, area.x, area.x + area.width),
                             shift(rect.y, rect.y + rect.height, area.y, area.y + area.height));
    // The shift is in pixels and the offset in canvas units. With a scale of zero there is no way
    // back to units, so the offset stays as it was.
    if (frame.unitScale > 0) {
        placement.offset += moved / frame.unitScale;
    }
    return placement;
}

std::string PlacementFault(const TouchLayoutFrame& frame, const TouchLayoutPlacement& placement,
                           const engine::Rect& screen) {
    const float scale = frame.contentSize.x > 0 ? placement.size / frame.contentSize.x : 0;
    // Written as a negated range so that a NaN size is refused too, since every comparison with
    // NaN is false. The margins let through a size at a limit that the division rounded slightly
    // past it.
    if (!(scale >= TouchLayoutMinScale - 0.001f && scale <= TouchLayoutMaxScale + 0.001f)) {
        return "has a size the layout cannot have";
    }
    const engine::Rect rect = PlacedRect(frame, placement, screen);
    if (rect.x < screen.x - EdgeTolerance || rect.y < screen.y - EdgeTolerance ||
        rect.x + rect.width > screen.x + screen.width + EdgeTolerance ||
        rect.y + rect.height > screen.y + screen.height + EdgeTolerance) {
        return "is outside the screen";
    }
    return {};
}

void TouchLayoutSlot::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("name", name);
    visitor.Field("label", label);
    visitor.Field("shape", shape);
    visitor.Field("sprite", sprite);
    visitor.Field("fades", fades);
}

engine::RectTransform* TouchLayoutSlot::OwnRect() const {
    return GetComponent<engine::RectTransform>();
}

void TouchLayoutSlot::Capture() const {
    // Only the first call records anything; a later one would take an already moved control for
    // the content's layout.
    if (_captured) {
        return;
    }
    if (const engine::RectTransform* rect = OwnRect()) {
        _contentPosition = rect->AnchoredPosition();
    }
    _contentScale = transform().LocalScale();
    _captured = true;
}

TouchLayoutFrame TouchLayoutSlot::Frame() const {
    TouchLayoutFrame frame;
    const engine::RectTransform* rect = OwnRect();
    if (rect == nullptr) {
        return frame;
    }
    // Has to come before the ratio below, which reads the captured scale.
    Capture();
    // A control stretched between two anchors is treated as anchored at their midpoint.
    frame.anchor = (rect->AnchorMin() + rect->AnchorMax()) * 0.5f;
    const engine::Canvas* canvas = rect->GetCanvas();
    frame.unitScale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    // The shape's size now, taken back to the content's scale.
    const engine::RectTransform* shown = shape ? shape.Get() : rect;
    const float now = transform().LocalScale().x;
    // Undoes the current scaling, so the frame comes out the same whether or not the control has
    // been resized. With content scale 1, current scale 2, 300 pixels shown and 1.5 pixels per
    // unit, the width is 300 * 0.5 / 1.5 = 100.
    const float ratio = now != 0 ? _contentScale.x / now : 1.0f;
    const engine::Vec2 size = shown->ScreenRect().Size() * ratio / std::max(frame.unitScale, 1e-6f);
    // At least one unit each way, so that dividing by the content width is possible.
    frame.contentSize = engine::Vec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f));
    return frame;
}

TouchLayoutPlacement TouchLayoutSlot::ContentPlacement(const engine::Rect& area) const {
    // Also makes the capture that the temporary reset below relies on.
    const TouchLayoutFrame frame = Frame();
    engine::RectTransform* rect = OwnRect();
    if (rect == nullptr) {
        return TouchLayoutPlacement{{0, 0}, frame.contentSize.x};
    }
    // Read off the content's own layout: put it back for the moment, then as it was.
    const engine::Vec2 position = rect->AnchoredPosition();
    const engine::Vec3 scale = transform().LocalScale();
    rect->SetAnchoredPosition(_contentPosition);
    transform().SetLocalScale(_contentScale);
    const engine::Vec2 centre = rect->ScreenRect().Center();
    rect->SetAnchoredPosition(position);
    transform().SetLocalScale(scale);
    const engine::Vec2 anchorPoint = area.Min() + frame.anchor * area.Size();
    // The inverse of the centre calculation in PlacedRect: a centre 200 pixels left of the anchor
    // point at 2 pixels per unit gives an offset of -100.
    return TouchLayoutPlacement{(centre - anchorPoint) / std::max(frame.unitScale, 1e-6f),
                                frame.contentSize.x};
}

void TouchLayoutSlot::Place(const TouchLayoutPlacement& placement, const engine::Rect& area) {
    engine::RectTransform* rect = OwnRect();
    if (rect == nullptr) {
        return;
    }
    const TouchLayoutFrame frame = Frame();
    const TouchLayoutPlacement kept = KeptInside(frame, placement, area);
    // Relative to the captured scale, not the current one: a size of 150 on content 100 wide gives
    // 1.5 however often it is applied.
    const float factor = kept.size / frame.contentSize.x;
    transform().SetLocalScale(
        engine::Vec3(_contentScale.x * factor, _contentScale.y * factor, _contentScale.z));
    // The centre is measured from the content's position with the new scale already set, because
    // scaling about an off-centre pivot moves the centre too.
    rect->SetAnchoredPosition(_contentPosition);
    const engine::Vec2 target = PlacedRect(frame, kept, area).Center();
    const engine::Vec2 perUnit = rect->PositionScale();
    const engine::Vec2 off = target - rect->ScreenRect().Center();
    // Pixels are turned back into anchored units: 60 pixels off at a position scale of 2 moves it
    // by 30. An axis whose scale is zero keeps the content's position.
    rect->SetAnchoredPosition(_contentPosition + engine::Vec2(perUnit.x != 0 ? off.x / perUnit.x : 0,
                                                              perUnit.y != 0 ? off.y / perUnit.y : 0));
}

// The capture stays valid afterwards, so the control can be placed again from the same base.
void TouchLayoutSlot::Restore() {
    if (!_captured) {
        return;
    }
    if (engine::RectTransform* rect = OwnRect()) {
        rect->SetAnchoredPosition(_contentPosition);
    }
    transform().SetLocalScale(_contentScale);
}

} // namespace game
