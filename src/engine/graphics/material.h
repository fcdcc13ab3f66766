#pragma once

#include "engine/core/fields.h"
#include "engine/core/math.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// How a surface mixes with what is behind it.
enum class BlendMode { Opaque = 0, Transparent = 1, Additive = 2 };

// Surface look of a drawable: base colour (its alpha is the colour's alpha), emission added after
// lighting, and named float parameters that effects animate (a flash amount, a dissolve).
// A value type: each renderer owns its own, so animating one fighter never touches another.
class Material {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    const Color& GetEmission() const { return _emission; }
    void SetEmission(const Color& emission) { _emission = emission; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode blend) { _blend = blend; }
    // Unlit surfaces ignore the light (glows, UI, particles).
    bool Unlit() const { return _unlit; }
    void SetUnlit(bool unlit) { _unlit = unlit; }

    // Reads 0 for a parameter never set.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    bool HasFloat(std::string_view name) const;

    // True when the surface must be drawn in the blended pass.
    bool IsTransparent() const { return _blend != BlendMode::Opaque || _color.a < 0.999f; }

    // Content: {"color": [r,g,b,a], "emission": [r,g,b], "alpha": a, "blend": 0|1|2, "unlit": bool}.
    void Fields(FieldVisitor& visitor);

private:
    Color _color{1, 1, 1, 1};
    Color _emission{0, 0, 0, 1};
    BlendMode _blend = BlendMode::Opaque;
    bool _unlit = false;
    std::vector<std::pair<std::string, float>> _floats;
};

} // namespace engine
