#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

// Keeps the object (a camera) at `offset` from a target, easing after it, and looking at a point
// `lookOffset` above the target. A plain chase view for test arenas and previews.
class FollowCamera : public Behaviour {
    KA_COMPONENT(FollowCamera)
public:
    void SetTarget(GameObject* target) { _target = target; }
    void SetOffset(const Vec3& offset) { _offset = offset; }

    void Start() override;
    void LateUpdate() override;
    // Content: "target" (object path), "offset", "lookOffset", "smoothTime" (seconds to close most of
    // the gap; 0 snaps).
    void Fields(FieldVisitor& visitor) override;

private:
    void Place(bool snap, float deltaTime);
    Ref<GameObject> _target;
    Vec3 _offset{8, 2.2f, 0};
    Vec3 _lookOffset{0, 1.1f, 0};
    float _smoothTime = 0.25f;
};

} // namespace engine
