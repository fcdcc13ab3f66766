/*
 * Turns the object's orientation into a unit light direction and passes the light itself to the
 * sink.
 */
#include "engine/graphics/light.h"

#include "engine/core/transform.h"

namespace engine {

Vec3 Light::Direction() const {
    const Vec3 forward = transform().Forward();
    const float length = glm::length(forward);
    // Dividing by a zero length would yield NaN, so a degenerate forward becomes straight down.
    return length > 0 ? forward / length : Vec3(0, -1, 0);
}

void Light::Fields(FieldVisitor& visitor) {
    visitor.Field("color", _color);
    visitor.Field("intensity", _intensity);
    visitor.Field("ambient", _ambient);
}

} // namespace engine

namespace engine {

void Light::Submit(SceneSink& sink) const {
    sink.SetLight(*this);
}

} // namespace engine
