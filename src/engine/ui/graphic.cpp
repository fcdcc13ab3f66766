#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() {
    GetRectTransform();
}

RectTransform& Graphic::GetRectTransform() const {
    RectTransform* rect = _rect.Get();
    if (rect == nullptr) {
        rect = gameObject().GetComponent<RectTransform>();
        if (rect == nullptr) {
            // Built in code without a layout: the element gets the default one rather than none.
            rect = gameObject().AddComponent<RectTransform>();
        }
        _rect = rect;
    }
    return *rect;
}

Color Graphic::DrawColor() const {
    Color c = _color;
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

void Graphic::Fields(FieldVisitor& visitor) {
    visitor.Field("color", _color);
    visitor.Field("raycastTarget", _raycastTarget);
}

} // namespace engine
