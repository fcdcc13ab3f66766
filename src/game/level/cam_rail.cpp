/*
 * Slides the rig along z towards its follow target, held inside the follow's limits; x and y are
 * left alone. The first frame with a target snaps into place, and later ones ease.
 */
#include "game/level/cam_rail.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/level/cam_follow.h"

#include <algorithm>
#include <cmath>

namespace game {

void CamRail::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_camFollow", _camFollow);
    visitor.Field("_smoothTime", _smoothTime);
}

void CamRail::LateUpdate() {
    CamFollow* follow = _camFollow.Get();
    engine::GameObject* target = follow != nullptr ? follow->_target.Get() : nullptr;
    if (target == nullptr) {
        return;
    }
    const float low = follow->_minLeft;
    // Upside-down limits collapse onto the left one, since std::clamp needs a low limit that is
    // not above the high one.
    const float high = std::max(follow->_minLeft, follow->_maxRight);
    const float wanted = std::clamp(target->transform().Position().z + follow->offset.z, low, high);
    engine::Vec3 position = transform().Position();
    const float dt = engine::Time::DeltaTime();
    if (!_placed || _smoothTime <= 0) {
        position.z = wanted;
        _placed = true;
    } else if (dt > 0) {
        // The exponential makes the glide independent of the frame rate; after `_smoothTime`
        // seconds about 5% (e^-3) of the gap is left.
        position.z += (wanted - position.z) * (1.0f - std::exp(-3.0f * dt / _smoothTime));
    }
    transform().SetPosition(position);
}

} // namespace game
