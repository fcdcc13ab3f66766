/*
 * Works out where a UI element lands on screen, afresh on each call since no result is cached.
 * LayOut climbs the parents until it meets a canvas or a parent without a RectTransform, then
 * resolves anchors, size and pivot on the way back down. The public queries derive their answers
 * from the rectangle and scale it returns.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

struct Layout {
    Rect rect;
    Vec2 scale; // screen pixels per canvas unit, with every local scale above applied
};

Vec2 ScaleOf(const Transform& t) {
    return Vec2(t.LocalScale().x, t.LocalScale().y);
}

Layout LayOut(const RectTransform& element) {
    const GameObject& object = element.gameObject();
    // A canvas ends the climb; its own anchors and local scale do not affect its rectangle.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        return Layout{canvas->ScreenRect(), Vec2(canvas->ScaleFactor())};
    }
    const Transform* parent = object.transform().Parent();
    const RectTransform* parentRect =
        parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    Layout outer;
    if (parentRect != nullptr) {
        outer = LayOut(*parentRect);
        // The returned scale leaves out the parent's own local scale, so it is added here for the
        // children.
        outer.scale *= ScaleOf(*parent);
    } else {
        outer = Layout{Rect{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())},
                       Vec2(1, 1)};
    }

    const Vec2 anchorMin = outer.rect.Min() + element.AnchorMin() * outer.rect.Size();
    const Vec2 anchorMax = outer.rect.Min() + element.AnchorMax() * outer.rect.Size();
    const Vec2 pivot = element.Pivot();
    const Vec2 ownScale = ScaleOf(object.transform());
    // With both anchors at 0.5 in a 1920-pixel-wide parent at x 0, size delta 100, outer scale 0.5
    // and local scale 2, the width is (0 + 100 * 0.5) * 2 = 100; a centred pivot at 960 puts the
    // left edge at 910.
    const Vec2 size = (anchorMax - anchorMin + element.SizeDelta() * outer.scale) * ownScale;
    const Vec2 pivotPoint =
        anchorMin + (anchorMax - anchorMin) * pivot + element.AnchoredPosition() * outer.scale;
    const Vec2 min = pivotPoint - size * pivot;
    return Layout{Rect{min.x, min.y, size.x, size.y}, outer.scale};
}

} // namespace

Rect RectTransform::ScreenRect() const {
    return LayOut(*this).rect;
}

Vec2 RectTransform::PositionScale() const {
    return LayOut(*this).scale;
}

Vec2 RectTransform::RectSize() const {
    const Layout layout = LayOut(*this);
    const Vec2 scale = layout.scale * ScaleOf(transform());
    // Divides out the element's own scale too, since the rectangle includes it; a zero scale
    // yields 0 instead of a division by zero.
    return Vec2(scale.x != 0 ? layout.rect.width / scale.x : 0,
                scale.y != 0 ? layout.rect.height / scale.y : 0);
}

Canvas* RectTransform::GetCanvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

Vec2 RectTransform::ScreenToLocal(const Vec2& screenPoint) const {
    const Layout layout = LayOut(*this);
    // Reverses LayOut's last step to recover the pivot's screen position.
    const Vec2 pivotPoint = layout.rect.Min() + layout.rect.Size() * _pivot;
    const Vec2 scale = layout.scale * ScaleOf(transform());
    return Vec2(scale.x != 0 ? (screenPoint.x - pivotPoint.x) / scale.x : 0,
                scale.y != 0 ? (screenPoint.y - pivotPoint.y) / scale.y : 0);
}

void RectTransform::Fields(FieldVisitor& visitor) {
    visitor.Field("anchorMin", _anchorMin);
    visitor.Field("anchorMax", _anchorMax);
    visitor.Field("pivot", _pivot);
    visitor.Field("anchoredPosition", _anchoredPosition);
    visitor.Field("sizeDelta", _sizeDelta);
}

} // namespace engine
