/*
 * Visits the fringe's settings and passes the component itself to the sink while it is visible.
 */
#include "engine/graphics/vignette.h"

namespace engine {

void Vignette::Fields(FieldVisitor& visitor) {
    visitor.Field("color", _color);
    visitor.Field("intensity", _intensity);
    visitor.Field("smoothness", _smoothness);
}

} // namespace engine

namespace engine {

void Vignette::Submit(SceneSink& sink) const {
    // Negative intensity is skipped like zero.
    if (_intensity > 0) {
        sink.SetVignette(*this);
    }
}

} // namespace engine
