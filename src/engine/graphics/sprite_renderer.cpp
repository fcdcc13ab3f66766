/*
 * Draws a sprite in one of two ways: as a billboard whose shape follows the sprite name, or as an
 * unlit quad placed by the object's full transform. Both paths take colour and blend mode from the
 * material, adjusting an opaque blend where needed.
 */
#include "engine/graphics/sprite_renderer.h"

namespace engine {

void SpriteRenderer::Fields(FieldVisitor& visitor) {
    visitor.Field("sprite", _sprite);
    visitor.Field("size", _size);
    visitor.Field("billboard", _billboard);
    visitor.Field("material", _material);
}

} // namespace engine

#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void SpriteRenderer::Submit(SceneSink& sink) const {
    const Color& color = _material.GetColor();
    if (_billboard) {
        const Vec3 scale = transform().LossyScale();
        // A billboard has a single size, so the larger side and the larger of the x and y scales
        // win: size 1 by 2 at scale (3, -1) gives 6. The absolute values keep mirrored objects
        // positive.
        const float size =
            std::max(_size.x, _size.y) * std::max({std::fabs(scale.x), std::fabs(scale.y), 0.0f});
        // Any name other than these two, an empty one included, draws as a glow.
        const BillboardShape shape = _sprite == "Circle"   ? BillboardShape::Disc
                                     : _sprite == "Square" ? BillboardShape::Square
                                                           : BillboardShape::Glow;
        const BlendMode blend =
            _material.Blend() == BlendMode::Opaque ? BlendMode::Transparent : _material.Blend();
        sink.AddBillboard(BillboardDraw{transform().Position(), size, color, shape, blend});
        return;
    }
    // The quad mesh lies in xz; stand it up into the object's xy plane.
    const Mat4 matrix = glm::scale(glm::rotate(transform().LocalToWorldMatrix(), -Pi / 2, Vec3(1, 0, 0)),
                                   Vec3(_size.x, 1, _size.y));
    // An opaque material with alpha below 0.999 must be blended or its fade would not show.
    const BlendMode blend = _material.IsTransparent() && _material.Blend() == BlendMode::Opaque
                                ? BlendMode::Transparent
                                : _material.Blend();
    sink.AddMesh(MeshDraw{PrimitiveMesh::Quad, matrix, color, _material.GetEmission(), blend, true});
}

} // namespace engine
