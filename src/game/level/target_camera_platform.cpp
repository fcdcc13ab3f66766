/*
 * Eases the camera toward the target's x and y plus the position stored in Start, and does nothing
 * while there is no target.
 */
#include "game/level/target_camera_platform.h"

#include "engine/core/game_object.h"

#include <algorithm>

namespace game {

void TargetCamera_Platform::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("target", target);
    visitor.Field("lerpTime", lerpTime);
    visitor.Field("initialPosition", initialPosition);
}

void TargetCamera_Platform::Start() {
    initialPosition = transform().Position();
}

void TargetCamera_Platform::Update() {
    const engine::GameObject* followed = target.Get();
    if (followed == nullptr) {
        return;
    }
    const engine::Vec3 at = followed->transform().Position();
    // A start of (3, 5, -10) and a target at (10, 2, 0) give the goal (13, 7, -10).
    const engine::Vec3 goal(initialPosition.x + at.x, initialPosition.y + at.y, initialPosition.z);
    transform().SetPosition(glm::mix(transform().Position(), goal, std::clamp(lerpTime, 0.0f, 1.0f)));
}

} // namespace game
