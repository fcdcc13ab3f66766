/*
 * Turns an object's height above a stored ground level into a flat disc, submitted only while its
 * radius and opacity are both above zero.
 */
#include "engine/graphics/blob_shadow.h"

#include "engine/core/transform.h"

namespace engine {

// An object below the ground level counts as height 0, so the disc never grows past its full
// radius.
float BlobShadow::HeightAboveGround() const {
    return std::max(transform().Position().y - _groundHeight, 0.0f);
}

Vec3 BlobShadow::DiscCenter() const {
    const Vec3 p = transform().Position();
    // Just above the ground so the disc never fights the floor for depth.
    return Vec3(p.x, _groundHeight + 0.01f, p.z);
}

float BlobShadow::DiscRadius() const {
    if (_fadeHeight <= 0) {
        return _radius;
    }
    const float t = Clamp01(HeightAboveGround() / _fadeHeight);
    // With radius 0.45 and fade height 4, height 2 gives t = 0.5 and radius 0.3375; at height 4 it
    // drops to 0.
    return t >= 1 ? 0 : _radius * (1 - 0.5f * t);
}

float BlobShadow::DiscOpacity() const {
    if (_fadeHeight <= 0) {
        return _opacity;
    }
    return _opacity * (1 - Clamp01(HeightAboveGround() / _fadeHeight));
}

void BlobShadow::Fields(FieldVisitor& visitor) {
    visitor.Field("radius", _radius);
    visitor.Field("opacity", _opacity);
    visitor.Field("groundHeight", _groundHeight);
    visitor.Field("fadeHeight", _fadeHeight);
}

} // namespace engine

namespace engine {

void BlobShadow::Submit(SceneSink& sink) const {
    const float radius = DiscRadius();
    if (radius > 0 && DiscOpacity() > 0) {
        sink.AddShadow(DiscCenter(), radius, DiscOpacity());
    }
}

} // namespace engine
