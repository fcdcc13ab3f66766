#include "game/level/cam_follow.h"

#include "engine/core/game_object.h"

#include <algorithm>

namespace game {

namespace {
constexpr float TemporarySeconds = 0.5f;
}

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
}

void CamFollow::TemproraryEffect(float amount) {
    _dt = std::clamp(_dt - 2 * amount, -2.0f, 4.0f);
    _dh = std::clamp(_dh - amount, -1.0f, 2.0f);
    CancelInvoke("ResetTemprorary");
    Invoke("ResetTemprorary", TemporarySeconds, [this] { ResetTemprorary(); });
}

void CamFollow::ResetTemprorary() {
    _dt = 0;
    _dh = 0;
}

} // namespace game
