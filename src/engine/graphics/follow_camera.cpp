#include "engine/graphics/follow_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

void FollowCamera::Start() {
    Place(true, 0);
}

void FollowCamera::LateUpdate() {
    Place(false, Time::DeltaTime());
}

void FollowCamera::Place(bool snap, float deltaTime) {
    const GameObject* target = _target.Get();
    if (target == nullptr) {
        return;
    }
    const Vec3 goal = target->transform().Position() + _offset;
    // Frame-rate independent easing: the same share of the gap closes per second at any frame rate.
    const Vec3 position = snap || _smoothTime <= 0 ? goal
                                                   : glm::mix(transform().Position(), goal,
                                                              1 - std::exp(-deltaTime * 3 / _smoothTime));
    transform().SetPosition(position);
    // Looking along the offset keeps the view steady while the position catches up.
    transform().LookAt(position - _offset + _lookOffset);
}

void FollowCamera::Fields(FieldVisitor& visitor) {
    visitor.Field("target", _target);
    visitor.Field("offset", _offset);
    visitor.Field("lookOffset", _lookOffset);
    visitor.Field("smoothTime", _smoothTime);
}

} // namespace engine
