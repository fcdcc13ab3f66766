/*
 * Turns linear progress into eased progress. Evaluate clamps its input and picks the curve; the In
 * curves are written out, and Out and InOut mirror them through a function pointer. Bounce is the
 * exception, with its Out form written out and the In form derived from it. Curves whose formula
 * misses 0 at the start return their ends directly.
 */
#include "engine/tween/easing.h"

#include "engine/core/math.h"

#include <cmath>

namespace engine {
namespace {

// With this value InBack dips to about -0.1, near t = 0.42.
constexpr float BackOvershoot = 1.70158f;

// Four parabolas with the same steepness, each shifted to its own low point and raised so that
// neighbours meet at 1. At t = 1/2.75 the first gives 1 and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    if (t < 1 / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float InElastic(float t) {
    if (t <= 0 || t >= 1) {
        // At t = 0 the formula would give about -0.0005 instead of 0.
        return t <= 0 ? 0.0f : 1.0f;
    }
    return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1.075f) * (2 * Pi) / 0.3f);
}

// Builds the Out and InOut forms from an In curve.
float Out(float (*in)(float), float t) {
    // Turns the curve by half a turn about its centre: for InQuad at 0.25 this is 1 - 0.75 * 0.75
    // = 0.4375.
    return 1 - in(1 - t);
}
float InOut(float (*in)(float), float t) {
    // Runs the In curve at double speed and half height, then its mirror image. InQuad gives 0.125
    // at 0.25 and 0.875 at 0.75, and both halves meet at 0.5.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float InQuad(float t) {
    return t * t;
}
float InCubic(float t) {
    return t * t * t;
}
float InQuart(float t) {
    return t * t * t * t;
}
float InQuint(float t) {
    return t * t * t * t * t;
}
float InSine(float t) {
    return 1 - std::cos(t * Pi / 2);
}
float InExpo(float t) {
    // 2^-10 is about 0.001, so the start needs its own case to be exactly 0.
    return t <= 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1));
}
float InCirc(float t) {
    // The max keeps a negative value out of sqrt, which would return NaN.
    return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
}
float InBack(float t) {
    return t * t * ((BackOvershoot + 1) * t - BackOvershoot);
}
float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}

} // namespace

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return InQuad(t);
    case Ease::OutQuad:
        return Out(InQuad, t);
    case Ease::InOutQuad:
        return InOut(InQuad, t);
    case Ease::InCubic:
        return InCubic(t);
    case Ease::OutCubic:
        return Out(InCubic, t);
    case Ease::InOutCubic:
        return InOut(InCubic, t);
    case Ease::InQuart:
        return InQuart(t);
    case Ease::OutQuart:
        return Out(InQuart, t);
    case Ease::InOutQuart:
        return InOut(InQuart, t);
    case Ease::InQuint:
        return InQuint(t);
    case Ease::OutQuint:
        return Out(InQuint, t);
    case Ease::InOutQuint:
        return InOut(InQuint, t);
    case Ease::InSine:
        return InSine(t);
    case Ease::OutSine:
        return Out(InSine, t);
    case Ease::InOutSine:
        return InOut(InSine, t);
    case Ease::InExpo:
        return t >= 1 ? 1.0f : InExpo(t);
    case Ease::OutExpo:
        return t <= 0 ? 0.0f : Out(InExpo, t);
    case Ease::InOutExpo:
        return t <= 0 || t >= 1 ? t : InOut(InExpo, t);
    case Ease::InCirc:
        return InCirc(t);
    case Ease::OutCirc:
        return Out(InCirc, t);
    case Ease::InOutCirc:
        return InOut(InCirc, t);
    case Ease::InBack:
        return InBack(t);
    case Ease::OutBack:
        return Out(InBack, t);
    case Ease::InOutBack:
        return InOut(InBack, t);
    case Ease::InElastic:
        return InElastic(t);
    case Ease::OutElastic:
        return Out(InElastic, t);
    case Ease::InOutElastic:
        return InOut(InElastic, t);
    case Ease::InBounce:
        return InBounce(t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return InOut(InBounce, t);
    }
    // Reached only by a value outside the enumerators, which is then treated as linear.
    return t;
}

} // namespace engine
