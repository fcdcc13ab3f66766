// The fighter's link to its animation controller, and its blob shadow.

#include "engine/anim/animator.h"
#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/graphics/blob_shadow.h"
#include "engine/physics/physics_system.h"
#include "game/fighter/character_control.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float ShadowRayLift = 0.2f;
}

void CharacterControl::SetLocomotionAnimationStates() {
    engine::Animator* animator = _animator.Get();
    KA_FAIL_NULL_MSG(animator, "a fighter needs the Animator of its model");
    animator->SetFloat("IdleSpeed", _idle._animationSpeed * _powerUpSpeedMultiplyer);
    animator->SetBool("IdleMirror", _idle._mirrorAnimation);
    // A null clip gives the slot back to the controller's own clip.
    animator->SetOverrideClip("Idle", _idle._animation);
    animator->SetFloat("WalkSpeed", _walk._animationSpeed * _powerUpSpeedMultiplyer);
    animator->SetBool("WalkMirror", _walk._mirrorAnimation);
    animator->SetOverrideClip("Walk", _walk._animation);
}

void CharacterControl::SetAnimationState(const std::string& stateName, const AnimationO& animation) {
    engine::Animator* animator = _animator.Get();
    KA_FAIL_NULL_MSG(animator, "a fighter needs the Animator of its model");
    animator->SetFloat(stateName + "Speed", animation._animationSpeed * _powerUpSpeedMultiplyer);
    animator->SetBool(stateName + "Mirror", animation._mirrorAnimation);
    animator->SetOverrideClip(stateName, animation._animation);
    animator->SetTrigger(stateName);
}

void CharacterControl::SetAnimTrigger(const std::string& name) {
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetTrigger(name);
    }
}

void CharacterControl::SetAnimBool(const std::string& name, bool value) {
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetBool(name, value);
    }
}

void CharacterControl::SetAnimFloat(const std::string& name, float value) {
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetFloat(name, value);
    }
}

void CharacterControl::SetAnimInt(const std::string& name, int value) {
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetInteger(name, value);
    }
}

void CharacterControl::ResetTriggers() {
    engine::Animator* animator = _animator.Get();
    KA_FAIL_NULL_MSG(animator, "a fighter needs the Animator of its model");
    for (const char* trigger : {"Attack", "Reaction", "Die", "PickUp", "Lift", "KnockDown", "Throw"}) {
        animator->ResetTrigger(trigger);
    }
    animator->SetBool("JumpAttacking", false);
    animator->SetBool("Jump", false);
}

void CharacterControl::ShadowFollow() {
    if (!_ShadowTransform || EnvironmentLayer < 0) {
        return;
    }
    // A fighter standing on the floor has its feet on (or a hair inside) the floor's surface, where a
    // ray would start inside the floor and miss it: the ray starts a little higher, and the scale still
    // uses the feet's height above the floor.
    const engine::Vec3 feet = transform().Position();
    const auto hit =
        engine::Physics::Raycast(feet + engine::Vec3(0, ShadowRayLift, 0), engine::Vec3(0, -1, 0),
                                 _rayDist + ShadowRayLift, 1u << EnvironmentLayer);
    if (!hit) {
        return;
    }
    SetShadowPosition(*hit);
    SetShadowScale(std::max(0.0f, feet.y - hit->point.y));
    if (_followTerrainRotation) {
        SetShadowRotation(hit->normal);
    }
}

void CharacterControl::SetShadowPosition(const engine::RaycastHit& hit) {
    engine::GameObject* shadow = _ShadowTransform.Get();
    if (shadow == nullptr) {
        return;
    }
    shadow->transform().SetPosition(hit.point + engine::Vec3(0, _yoffset, 0));
    // The disc is drawn at its ground height, which is the floor just found.
    if (engine::BlobShadow* blob = shadow->GetComponentInChildren<engine::BlobShadow>(true)) {
        blob->SetGroundHeight(hit.point.y);
    }
}

void CharacterControl::SetShadowRotation(const engine::Vec3& normal) {
    engine::GameObject* shadow = _ShadowTransform.Get();
    const float length = glm::length(normal);
    if (shadow == nullptr || length <= 0) {
        return;
    }
    const engine::Vec3 up(0, 1, 0);
    const engine::Vec3 n = normal / length;
    const engine::Vec3 axis = glm::cross(up, n);
    const float sine = glm::length(axis);
    const float cosine = glm::dot(up, n);
    if (sine < 1e-6f) {
        // Straight up needs no turn; straight down is a half turn about any level axis.
        shadow->transform().SetRotation(cosine > 0 ? engine::QuatIdentity
                                                   : engine::QuatAngleAxis(180, engine::Vec3(1, 0, 0)));
        return;
    }
    shadow->transform().SetRotation(
        engine::QuatAngleAxis(std::atan2(sine, cosine) * engine::Rad2Deg, axis / sine));
}

void CharacterControl::SetShadowScale(float floorDistance) {
    engine::GameObject* shadow = _ShadowTransform.Get();
    if (shadow == nullptr) {
        return;
    }
    const float divisor = _distanceScale != 0 ? _distanceScale : 1.0f;
    shadow->transform().SetLocalScale(engine::Vec3(_blobShadowSize + floorDistance / divisor));
}

} // namespace game
