#pragma once

namespace engine {

// Robert Penner's easing curves. In* start slowly, Out* end slowly, InOut* do both; Back overshoots
// (Out) or pulls back first (In) by Penner's 1.70158, Elastic rings and Bounce bounces at the end.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for linear progress `t` in [0, 1]: 0 at 0 and 1 at 1 for every curve; Back and
// Elastic leave [0, 1] in between.
float Evaluate(Ease ease, float t);

} // namespace engine
