#pragma once

namespace game {

// Interpolation helpers; every lerp clamps its parameter to [0, 1].
class MathUtilities {
public:
    MathUtilities() = delete;
    static float Lerp(float start, float end, float value);
    // Eases out: fast start, slow end.
    static float Sinerp(float start, float end, float value);
    // Eases in: slow start, fast end.
    static float Coserp(float start, float end, float value);
    // Smooth step: slow at both ends.
    static float CoSinLerp(float start, float end, float value);
};

} // namespace game
