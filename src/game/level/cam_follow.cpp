/*
 * Eases the camera towards a point set off from its target after each frame's updates. The view
 * methods do not move the camera: they set a wanted distance and height, blows add a short-lived
 * push on top, and LateUpdate sums the two and closes part of the gap, so changes of view blend by
 * themselves. Distance lies along x, height along y and the level along z.
 */
#include "game/level/cam_follow.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <algorithm>

namespace game {

namespace {
constexpr float TemporarySeconds = 0.5f;
constexpr float PowerUpDistance = 15;
constexpr float PowerUpHeight = 3;
constexpr float CloserHeight = 2;
const engine::Vec3 CreationPosition{0, 8, 0};

float Lerp(float a, float b, float t) {
    // The clamp keeps a long frame from overshooting: a damping of 3 over 0.5 s gives 1.5, which
    // counts as 1 and lands on the goal.
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void CamFollow::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_target", _target);
    visitor.Field("offset", offset);
    visitor.Field("_distanceToTarget", _distanceToTarget);
    visitor.Field("_distanceToTargetT", _distanceToTargetT);
    visitor.Field("_distanceToTargetB", _distanceToTargetB);
    visitor.Field("_heightOffset", _heightOffset);
    visitor.Field("_heightOffsetT", _heightOffsetT);
    visitor.Field("_heightOffsetB", _heightOffsetB);
    visitor.Field("_viewAngle", _viewAngle);
    visitor.Field("_dt", _dt);
    visitor.Field("_dh", _dh);
    visitor.Field("_damp", _damp);
    visitor.Field("_minLeft", _minLeft);
    visitor.Field("_maxRight", _maxRight);
    visitor.Field("_startAtTarget", _startAtTarget);
}

void CamFollow::Awake() {
    // Replaces any wanted distance and height read from content with the normal view, which Start
    // needs when it places the camera.
    Reset();
    transform().SetPosition(CreationPosition);
    transform().SetLocalEulerAngles(_viewAngle);
}

void CamFollow::Start() {
    if (const engine::GameObject* target = _target.Get(); target != nullptr && _startAtTarget) {
        SetPosition(target->transform().Position() + offset);
    }
}

void CamFollow::Follow(engine::GameObject& target) {
    _target = &target;
}

void CamFollow::LateUpdate() {
    const engine::GameObject* target = _target.Get();
    if (target == nullptr) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    const engine::Vec3 goal = target->transform().Position() + offset;
    engine::Vec3 position = transform().Position();
    // With a damping of 3 and a frame of 0.02 s, 6% of the remaining gap is closed.
    position.x = Lerp(position.x, goal.x + _distanceToTargetT + _dt, _damp.x * dt);
    position.y = Lerp(position.y, goal.y + _heightOffsetT + _dh, _damp.y * dt);
    // Clamped after easing, so the view never shows past the wave's end even while catching up; a
    // range given upside down by content keeps the left limit.
    position.z = std::max(std::min(Lerp(position.z, goal.z, _damp.z * dt), _maxRight), _minLeft);
    transform().SetPosition(position);
    transform().SetLocalEulerAngles(_viewAngle);
}

void CamFollow::Reset() {
    _dt = 0;
    _dh = 0;
    _distanceToTargetT = _distanceToTarget;
    _heightOffsetT = _heightOffset;
}

void CamFollow::PowerUpEffect() {
    _distanceToTargetT = PowerUpDistance;
    _heightOffsetT = PowerUpHeight;
}

void CamFollow::CloserEffect() {
    _heightOffsetT = CloserHeight;
    // The distance is set back as well, so a grab during a wider view does not keep that view's
    // distance.
    _distanceToTargetT = _distanceToTarget;
}

void CamFollow::BossEffect() {
    _distanceToTargetT = _distanceToTargetB;
    _heightOffsetT = _heightOffsetB;
}

void CamFollow::TemproraryEffect(float amount) {
    // From rest, an amount of 0.5 gives -1 and -0.5, a second blow -2 and -1, and a third changes
    // nothing. Negative amounts push the other way, up to 4 and 2.
    _dt = std::clamp(_dt - 2 * amount, -2.0f, 4.0f);
    _dh = std::clamp(_dh - amount, -1.0f, 2.0f);
    // Drops the timer of the previous blow, which would otherwise end this push early; the name
    // must match the one given to Invoke.
    CancelInvoke("ResetTemprorary");
    Invoke("ResetTemprorary", TemporarySeconds, [this] { ResetTemprorary(); });
}

void CamFollow::ResetTemprorary() {
    _dt = 0;
    _dh = 0;
}

void CamFollow::SetPosition(const engine::Vec3& p) {
    // Neither `offset` nor the left and right limits are applied here: Start adds the offset
    // itself, and the limits take hold at the next LateUpdate with a target.
    transform().SetPosition(engine::Vec3(p.x + _distanceToTargetT, p.y + _heightOffsetT, p.z));
}

} // namespace game
