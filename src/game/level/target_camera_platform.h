#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

// The side view of the stand-alone platform controller: keeps its starting offset from the target in
// height and along the level, and its own depth.
class TargetCamera_Platform : public engine::Behaviour {
    KA_COMPONENT(TargetCamera_Platform)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void Update() override;

    engine::Ref<engine::GameObject> target;
    // Share of the gap closed each frame, clamped to [0, 1]; 1 sits exactly on the goal.
    float lerpTime = 1;
    engine::Vec3 initialPosition{0, 0, 0};
};

} // namespace game
