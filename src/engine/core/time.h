#pragma once

namespace engine {

// Clock values of the current world, advanced once per frame. Scaled time drives fixed steps,
// scaled waits and delayed calls; unscaled time goes on at time scale 0.
struct TimeState {
    double time = 0;         // scaled seconds since the world started
    double unscaledTime = 0; // real seconds since the world started
    double fixedTime = 0;    // scaled time reached by fixed steps
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    // A slow frame counts as at most this many seconds, so a hitch runs at most a few fixed steps.
    float maximumDeltaTime = 0.1f;
    int maxFixedStepsPerFrame = 5;
    int frameCount = 0; // frames completed
    bool inFixedStep = false;
};

// Static access to the current world's clock, as game code expects of an engine.
class Time {
public:
    // Inside FixedUpdate and physics callbacks this is the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static double SinceStart();
    static double UnscaledSinceStart();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int FrameCount();
};

} // namespace engine
