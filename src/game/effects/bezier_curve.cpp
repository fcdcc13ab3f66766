/*
 * Evaluates a cubic curve from four control points, which the constructor guarantees by padding,
 * and samples it at even steps of the parameter.
 */
#include "game/effects/bezier_curve.h"

namespace game {

BezierCurve::BezierCurve(std::vector<engine::Vec3> points) : Points(std::move(points)) {
    // Held by value, since push_back may reallocate and would invalidate a reference to the last
    // point.
    const engine::Vec3 fill = Points.empty() ? engine::Vec3(0) : Points.back();
    while (Points.size() < 4) {
        Points.push_back(fill);
    }
}

engine::Vec3 BezierCurve::GetSegment(float Time) const {
    const float t = engine::Clamp01(Time);
    const float u = 1.0f - t;
    // The four weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    return u * u * u * Points[0] + 3.0f * u * u * t * Points[1] + 3.0f * u * t * t * Points[2] +
           t * t * t * Points[3];
}

std::vector<engine::Vec3> BezierCurve::GetSegments(int Subdivisions) const {
    std::vector<engine::Vec3> segments;
    if (Subdivisions <= 0) {
        return segments;
    }
    segments.reserve(static_cast<size_t>(Subdivisions));
    for (int i = 0; i < Subdivisions; ++i) {
        segments.push_back(GetSegment(static_cast<float>(i) / static_cast<float>(Subdivisions)));
    }
    return segments;
}

} // namespace game
