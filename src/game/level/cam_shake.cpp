/*
 * Two camera effects run as sequences that resume over several frames. A shake evaluates three
 * curves each frame and writes the scaled result as the rig's local position, so the rig has to
 * rest at its local origin. A slow motion sets the global time scale, waits, and then puts the
 * scale back to 1.
 */
#include "game/level/cam_shake.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace game {

void CamShake::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("camShakeY", camShakeY);
    visitor.Field("camShakeX", camShakeX);
    visitor.Field("camShakeZ", camShakeZ);
    visitor.Field("multiplier", multiplier);
    visitor.Field("randomize", randomize);
    visitor.Field("time", time);
}

void CamShake::Shake(float intensity) {
    StartSequence(DoShake(intensity));
}

engine::Sequence CamShake::DoShake(float scale) {
    auto& random = engine::Random::Global();
    const auto randomSign = [&random] { return random.Range(0, 2) == 0 ? -1.0f : 1.0f; };
    // Drawn into named variables because C++ leaves the evaluation order of function arguments
    // open; X, Y and Z take their draws in this order, even when randomize is off.
    const float signX = randomSign();
    const float signY = randomSign();
    const float signZ = randomSign();
    const engine::Vec3 sign(signX, signY, signZ);
    scale *= multiplier;
    // A zero or negative length would never finish; such a shake is just skipped.
    const float length = time > 0 ? time : 0;
    for (float t = 0; t < length; t += engine::Time::DeltaTime() / length) {
        engine::Vec3 offset(camShakeX.Evaluate(t), camShakeY.Evaluate(t), camShakeZ.Evaluate(t));
        offset *= scale;
        if (randomize) {
            offset *= sign;
        }
        transform().SetLocalPosition(offset);
        co_await engine::NextFrame{};
    }
    transform().SetLocalPosition(engine::Vec3(0));
}

void CamSlowMotionDelay::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("slowMotionTimeScale", slowMotionTimeScale);
}

void CamSlowMotionDelay::StartSlowMotionDelay(float duration) {
    // A stopped run does not reach its own restore, so bringing the scale back is left to the run
    // started here.
    StopAllSequences();
    StartSequence(SlowMotion(duration));
}

engine::Sequence CamSlowMotionDelay::SlowMotion(float duration) {
    engine::Time::SetTimeScale(slowMotionTimeScale);
    // The wait uses real time: at a scale of 0.2, one second of scaled time would last five.
    co_await engine::WaitForSecondsRealtime{duration};
    // A pause (or an advertisement) that stopped time meanwhile keeps it stopped.
    if (engine::Time::TimeScale() == slowMotionTimeScale) {
        engine::Time::SetTimeScale(1);
    }
}

} // namespace game
