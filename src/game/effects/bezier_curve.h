#pragma once

#include "engine/core/math.h"

#include <vector>

namespace game {

// A cubic Bézier curve through control points 0-3 of `Points` (further points are ignored).
class BezierCurve {
public:
    BezierCurve() = default;
    // Fewer than four points are padded with the last one (or the origin), so the curve is always defined.
    explicit BezierCurve(std::vector<engine::Vec3> points);

    engine::Vec3 StartPosition() const { return Points[0]; }
    engine::Vec3 EndPosition() const { return Points[3]; }
    // The point at `Time`, clamped to [0, 1].
    engine::Vec3 GetSegment(float Time) const;
    // `Subdivisions` points at t = i / Subdivisions for i = 0 .. Subdivisions - 1 (the end is not included).
    std::vector<engine::Vec3> GetSegments(int Subdivisions) const;

    std::vector<engine::Vec3> Points = std::vector<engine::Vec3>(4, engine::Vec3(0));
};

} // namespace game
