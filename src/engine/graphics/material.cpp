/*
 * Stores named floats as a small list searched in order, and moves the surface settings through a
 * FieldVisitor, repairing out-of-range values after a read. The named floats are runtime state and
 * are not visited.
 */
#include "engine/graphics/material.h"

#include <algorithm>

namespace engine {

float Material::GetFloat(std::string_view name) const {
    for (const auto& [key, value] : _floats) {
        if (key == name) {
            return value;
        }
    }
    return 0;
}

void Material::SetFloat(std::string_view name, float value) {
    for (auto& [key, stored] : _floats) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    _floats.emplace_back(std::string(name), value);
}

// Tells a stored 0 from a missing entry, which GetFloat cannot.
bool Material::HasFloat(std::string_view name) const {
    return std::any_of(_floats.begin(), _floats.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

void Material::Fields(FieldVisitor& visitor) {
    visitor.Field("color", _color);
    visitor.Field("emission", _emission);
    float alpha = _color.a;
    // Visited after the colour, so a separate alpha overrides the colour's own: colour alpha 1
    // with alpha 0.5 ends at 0.5.
    visitor.Field("alpha", alpha);
    int blend = static_cast<int>(_blend);
    visitor.Field("blend", blend);
    visitor.Field("unlit", _unlit);
    if (visitor.IsReading()) {
        _color.a = std::clamp(alpha, 0.0f, 1.0f);
        // An unknown blend number reads as opaque rather than an undefined mode.
        _blend = blend >= 0 && blend <= 2 ? static_cast<BlendMode>(blend) : BlendMode::Opaque;
    }
}

} // namespace engine
