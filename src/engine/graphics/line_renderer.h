#pragma once

#include "engine/graphics/material.h"
#include "engine/graphics/scene_drawable.h"

#include <vector>

namespace engine {

// A line through two or more world-space points, drawn as a camera-facing ribbon whose width and
// colour run from the first point to the last. Fewer than two points draw nothing.
class LineRenderer : public SceneDrawable {
    KA_COMPONENT(LineRenderer)
public:
    int PositionCount() const { return static_cast<int>(_positions.size()); }
    // Keeps the points' storage, so a line redrawn every frame allocates only when it grows.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (reads give the origin).
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    const std::vector<Vec3>& Positions() const { return _positions; }

    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    void SetWidth(float start, float end);
    const Color& StartColor() const { return _startColor; }
    const Color& EndColor() const { return _endColor; }
    void SetColors(const Color& start, const Color& end);
    BlendMode Blend() const { return _blend; }

    // Content: "positions" (list of [x, y, z]), "startWidth", "endWidth" (world units, not negative),
    // "startColor", "endColor" ([r, g, b, a]), "blend" (0 opaque, 1 transparent, 2 additive).
    void Fields(FieldVisitor& visitor) override;
    void Submit(SceneSink& sink) const override;

private:
    std::vector<Vec3> _positions;
    float _startWidth = 0.1f;
    float _endWidth = 0.1f;
    Color _startColor{1, 1, 1, 1};
    Color _endColor{1, 1, 1, 1};
    BlendMode _blend = BlendMode::Transparent;
};

} // namespace engine
