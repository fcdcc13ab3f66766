/*
 * Answers each clock query from the current world's TimeState at the moment of the call, so a
 * world must exist.
 */
#include "engine/core/time.h"

#include "engine/core/world.h"

namespace engine {

float Time::DeltaTime() {
    const TimeState& t = World::Current().GetTime();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return World::Current().GetTime().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return World::Current().GetTime().fixedDeltaTime;
}
double Time::SinceStart() {
    return World::Current().GetTime().time;
}
double Time::UnscaledSinceStart() {
    return World::Current().GetTime().unscaledTime;
}
float Time::TimeScale() {
    return World::Current().GetTime().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, which stops scaled time instead of running it backwards.
    World::Current().GetTime().timeScale = scale < 0 ? 0 : scale;
}
int Time::FrameCount() {
    return World::Current().GetTime().frameCount;
}

} // namespace engine
