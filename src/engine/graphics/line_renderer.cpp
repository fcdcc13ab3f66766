/*
 * Stores a line's points and style and hands them to the sink as one ribbon. Size the list with
 * SetPositionCount before calling SetPosition, which never grows it.
 */
#include "engine/graphics/line_renderer.h"

#include <algorithm>

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // Growing from 2 to 4 keeps the first two points and puts the new ones at the origin, where
    // they are drawn until set.
    _positions.resize(static_cast<size_t>(std::max(count, 0)), Vec3(0, 0, 0));
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index >= 0 && index < PositionCount()) {
        _positions[static_cast<size_t>(index)] = position;
    }
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? _positions[static_cast<size_t>(index)] : Vec3(0, 0, 0);
}

void LineRenderer::SetWidth(float start, float end) {
    _startWidth = std::max(start, 0.0f);
    _endWidth = std::max(end, 0.0f);
}

void LineRenderer::SetColors(const Color& start, const Color& end) {
    _startColor = start;
    _endColor = end;
}

void LineRenderer::Fields(FieldVisitor& visitor) {
    visitor.Field("positions", _positions);
    visitor.Field("startWidth", _startWidth);
    visitor.Field("endWidth", _endWidth);
    visitor.Field("startColor", _startColor);
    visitor.Field("endColor", _endColor);
    visitor.Field("blend", _blend);
    // Checked only on reading; SetWidth has no upper limit, so code may set 150.
    if (visitor.IsReading()) {
        visitor.RequireRange("startWidth", _startWidth, 0.0f, 100.0f);
        visitor.RequireRange("endWidth", _endWidth, 0.0f, 100.0f);
    }
}

void LineRenderer::Submit(SceneSink& sink) const {
    if (_positions.size() < 2) {
        return;
    }
    // Passes a pointer into _positions, which a later resize may invalidate.
    sink.AddRibbon(RibbonDraw{_positions.data(), _positions.size(), _startWidth, _endWidth, _startColor,
                              _endColor, _blend});
}

} // namespace engine
