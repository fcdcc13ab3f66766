#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

class RectTransform;

// Base of every UI drawable (images, texts). The drawn colour is the colour times the alpha of the
// canvas groups above; a raycast target receives pointers over its rectangle.
class Graphic : public Behaviour {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // Colour with the canvas groups' alpha applied: what the screen shows.
    Color DrawColor() const;
    // The rect transform on the same object (added on Awake when missing).
    RectTransform& GetRectTransform() const;

    void Awake() override;
    // Content: "color", "raycastTarget".
    void Fields(FieldVisitor& visitor) override;

private:
    Color _color{1, 1, 1, 1};
    bool _raycastTarget = true;
    mutable Ref<RectTransform> _rect;
};

} // namespace engine
