#pragma once

#include "engine/core/math.h"
#include "engine/graphics/scene_drawable.h"

namespace engine {

// A soft dark disc on the ground under the object: the cheap shadow every fighter and crate casts.
// The ground height comes from whoever knows it (the fighter measures its ground distance); the disc
// shrinks and fades as the object rises above it.
class BlobShadow : public SceneDrawable {
    KA_COMPONENT(BlobShadow)
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    float Opacity() const { return _opacity; }
    void SetOpacity(float opacity) { _opacity = opacity; }
    float GroundHeight() const { return _groundHeight; }
    void SetGroundHeight(float y) { _groundHeight = y; }

    // Where the disc lies and how big and dark it is now; radius 0 when too high to show.
    Vec3 DiscCenter() const;
    float DiscRadius() const;
    float DiscOpacity() const;

    // Content: "radius", "opacity", "groundHeight", "fadeHeight" (height at which it disappears).
    void Fields(FieldVisitor& visitor) override;
    void Submit(SceneSink& sink) const override;

private:
    float HeightAboveGround() const;
    float _radius = 0.45f;
    float _opacity = 0.5f;
    float _groundHeight = 0;
    float _fadeHeight = 4;
};

} // namespace engine
