#pragma once

#include "engine/core/fields.h"
#include "engine/core/math.h"

#include <vector>

namespace engine {

// A colour at a time in 0..1; only its r, g and b are used (alpha has its own keys).
struct GradientColorKey {
    Color color;
    float time = 0;

    void Fields(FieldVisitor& visitor) {
        visitor.Field("color", color);
        visitor.Field("time", time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;

    void Fields(FieldVisitor& visitor) {
        visitor.Field("alpha", alpha);
        visitor.Field("time", time);
    }
};

enum class GradientMode {
    Blend = 0, // linear between neighbouring keys
    Fixed = 1, // the value of the first key at or after the time: hard bands
};

// Colour over 0..1 from separate colour and alpha keys. With no colour keys the colour is white, with
// no alpha keys the alpha is 1; outside the keyed range the nearest end key holds. In content:
// {"colorKeys": [{"color": "#RRGGBB", "time"}], "alphaKeys": [{"alpha", "time"}], "mode": 0|1}.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    Color Evaluate(float time) const;

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    GradientMode Mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }

    void Fields(FieldVisitor& visitor);

private:
    void SortKeys();
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    GradientMode _mode = GradientMode::Blend;
};

} // namespace engine
