/*
 * Each curve reshapes the value into a weight and passes it to Lerp, which does the clamping. At
 * 0.5 the weights are about 0.71 for Sinerp, 0.29 for Coserp and exactly 0.5 for CoSinLerp.
 */
#include "game/effects/math_utilities.h"

#include "engine/core/math.h"

#include <cmath>

namespace game {

float MathUtilities::Lerp(float start, float end, float value) {
    return engine::Lerp(start, end, engine::Clamp01(value));
}
float MathUtilities::Sinerp(float start, float end, float value) {
    return Lerp(start, end, std::sin(value * engine::Pi * 0.5f));
}
float MathUtilities::Coserp(float start, float end, float value) {
    return Lerp(start, end, 1.0f - std::cos(value * engine::Pi * 0.5f));
}
float MathUtilities::CoSinLerp(float start, float end, float value) {
    return Lerp(start, end, value * value * (3.0f - 2.0f * value));
}

} // namespace game
