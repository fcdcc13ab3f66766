#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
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
    // A button shows its state: its picture darker while pressed; greyed, and its label faint, while it
    // cannot be used.
    if (const Button* button = gameObject().GetComponentInParent<Button>()) {
        const bool own = &button->gameObject() == &gameObject();
        if (!button->IsInteractable()) {
            if (own) {
                const float grey = (c.r + c.g + c.b) / 3 * 0.6f;
                c = Color{grey, grey, grey, c.a * 0.7f};
            } else {
                c.a *= 0.35f;
            }
        } else if (own && button->IsPressed()) {
            c = Color{c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
        }
    }
    return c;
}

void Graphic::Fields(FieldVisitor& visitor) {
    visitor.Field("color", _color);
    visitor.Field("raycastTarget", _raycastTarget);
}

} // namespace engine
