#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace game {

// The flight every thrown thing shares (hand weapons and carried objects): the push that sends it off,
// the hit box it sweeps along its way and the rule that a throw meets each collider once.
namespace thrown_flight {

// Seconds after the release before the first hit test, so the thrower's own hand is clear.
inline constexpr float CheckDelay = 0.01f;
// Spin of a thrown weapon; heavier objects tumble with their own factor.
inline constexpr float WeaponSpin = 20;
inline constexpr float ObjectSpin = 40;

// One physics step of push on `body` (null: nothing): x along the level times `direction`, y upwards,
// plus a spin of `spin` about the vertical axis; what the body did before is cleared first.
void AddForce(engine::Rigidbody* body, const engine::Vec2& force, float direction, float spin);

// A push drawn from the game's random numbers, x in `xRange` first and then y in `yRange`, so that a
// seed gives the same push whatever order a compiler evaluates arguments in.
engine::Vec2 RandomForce(const engine::Vec2& xRange, const engine::Vec2& yRange);

// Half extents of the flight box for an attack's CollSize (reach along the level, half-height).
engine::Vec3 HitBoxHalfExtents(const engine::Vec2& collSize);

// The colliders in the flight box around `centre`, in the query's order.
std::vector<engine::Collider*> HitBox(const engine::Vec3& centre, const engine::Vec2& collSize,
                                      uint32_t mask);

// Fills `fresh` with the colliders of the flight box around `centre` that this throw has not met yet
// and adds them to `hitBefore`. `fresh` is reused between frames, so a flight allocates nothing.
void NewHits(const engine::Vec3& centre, const engine::Vec2& collSize, uint32_t mask,
             std::vector<engine::Ref<engine::Collider>>& hitBefore, std::vector<engine::Collider*>& fresh);

} // namespace thrown_flight

} // namespace game
