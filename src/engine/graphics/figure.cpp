/*
 * Draws a figure from primitives whose colours and proportions come from one shared look found
 * among their parents. Submitting a part resolves that look, then builds its colour, matrix and
 * blend mode from it.
 */
#include "engine/graphics/figure.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void FigureLook::Fields(FieldVisitor& visitor) {
    visitor.Field("primary", _colors[0]);
    visitor.Field("secondary", _colors[1]);
    visitor.Field("skin", _colors[2]);
    visitor.Field("hair", _colors[3]);
    visitor.Field("accent", _colors[4]);
    visitor.Field("proportions", _proportions);
    visitor.Field("tint", _tint);
}

void FigurePart::SetShape(PrimitiveMesh shape) {
    _shape = shape;
    _shapeName = PrimitiveMeshName(shape);
}

// Only a found look is cached, so a part without one searches its parents again on every call.
const FigureLook* FigurePart::Look() const {
    if (FigureLook* cached = _look.Get()) {
        return cached;
    }
    _look = gameObject().GetComponentInParent<FigureLook>();
    return _look.Get();
}

// Without a look the material's own colour is used; with one, the material adds only its alpha.
Color FigurePart::DrawColor() const {
    const FigureLook* look = Look();
    if (look == nullptr) {
        return _material.GetColor();
    }
    const Color base = look->SlotColor(_slot);
    const Color& tint = look->Tint();
    return Color{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a * _material.Alpha()};
}

Mat4 FigurePart::PartMatrix() const {
    const FigureLook* look = Look();
    const Vec3 proportions = look != nullptr ? look->Proportions() : Vec3(1, 1, 1);
    // Scale applies before the translation, so size does not stretch the offset. Proportions
    // multiply both, keeping parts spaced to match: y 1.2 turns an offset of -0.2 into -0.24.
    return glm::scale(glm::translate(transform().LocalToWorldMatrix(), _offset * proportions),
                      _size * proportions);
}

void FigurePart::Fields(FieldVisitor& visitor) {
    visitor.Field("shape", _shapeName);
    visitor.Field("size", _size);
    visitor.Field("offset", _offset);
    int slot = static_cast<int>(_slot);
    visitor.Field("slot", slot);
    if (visitor.IsReading()) {
        if (std::optional<PrimitiveMesh> shape = ParsePrimitiveMesh(_shapeName)) {
            _shape = *shape;
        } else {
            Log::Error("FigurePart: unknown shape \"" + _shapeName + "\", drawing a capsule");
            // Resets the name along with the shape, so the two stay in agreement.
            SetShape(PrimitiveMesh::Capsule);
        }
        // The slot indexes the look's colour array, so a value outside 0..4 becomes Primary.
        _slot = slot >= 0 && slot < FigureSlotCount ? static_cast<FigureSlot>(slot) : FigureSlot::Primary;
    }
}

} // namespace engine

namespace engine {

void FigurePart::Submit(SceneSink& sink) const {
    const Color color = DrawColor();
    // An opaque material whose final alpha falls below 0.999, say from a faded tint, is drawn as
    // transparent; other blend modes are kept.
    const BlendMode blend = color.a < 0.999f && _material.Blend() == BlendMode::Opaque
                                ? BlendMode::Transparent
                                : _material.Blend();
    sink.AddMesh(MeshDraw{_shape, PartMatrix(), color, _material.GetEmission(), blend, _material.Unlit()});
}

} // namespace engine
