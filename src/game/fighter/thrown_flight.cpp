/*
 * Holds the push and the hit test for objects in flight after a throw. The queries size their box
 * through HitBoxHalfExtents, so they agree on its reach. NewHits keeps no state of its own: the
 * caller owns the list of colliders already met and must empty it before a new throw, or earlier
 * targets are passed over.
 */
#include "game/fighter/private/thrown_flight.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/data/config.h"

#include <algorithm>

namespace game::thrown_flight {

namespace {
// The box reaches well into the depth of the street: a throw aimed along the level hits whoever
// stands in its lane, a step in front or behind.
constexpr float HalfDepth = 1.5f;
} // namespace

void AddForce(engine::Rigidbody* body, const engine::Vec2& force, float direction, float spin) {
    if (body == nullptr) {
        return;
    }
    // Old motion is wiped first, so the same force gives the same flight whatever the body was
    // doing before.
    body->SetVelocity(engine::Vec3(0));
    body->SetAngularVelocity(engine::Vec3(0));
    const float scale = engine::Time::FixedDeltaTime() * Config::FORCE_MULTIPLYER;
    // The level runs along z: a force of {1, 0.3} with direction -1 pushes by -1 along z and 0.3
    // upwards, both times the scale.
    body->AddForce(engine::Vec3(0, force.y * scale, force.x * direction * scale), engine::ForceMode::Force);
    body->AddRelativeTorque(engine::Vec3(0, -direction * spin * scale, 0), engine::ForceMode::Force);
}

engine::Vec2 RandomForce(const engine::Vec2& xRange, const engine::Vec2& yRange) {
    engine::Random& random = engine::Random::Global();
    const float x = random.Range(xRange.x, xRange.y);
    const float y = random.Range(yRange.x, yRange.y);
    return {x, y};
}

engine::Vec3 HitBoxHalfExtents(const engine::Vec2& collSize) {
    // The length is halved but the height is taken as a half extent already: a size of {2, 1}
    // gives a box 2 long, 2 high and 3 deep.
    return {HalfDepth, collSize.y, collSize.x * 0.5f};
}

std::vector<engine::Collider*> HitBox(const engine::Vec3& centre, const engine::Vec2& collSize,
                                      uint32_t mask) {
    return engine::Physics::OverlapBox(centre, HitBoxHalfExtents(collSize), mask);
}

void NewHits(const engine::Vec3& centre, const engine::Vec2& collSize, uint32_t mask,
             std::vector<engine::Ref<engine::Collider>>& hitBefore, std::vector<engine::Collider*>& fresh) {
    fresh.clear();
    engine::Physics::OverlapBox(centre, HitBoxHalfExtents(collSize), mask, fresh);
    std::erase_if(fresh, [&hitBefore](engine::Collider* collider) {
        // A handle whose collider is gone reads as null and so matches nothing in the query's
        // result.
        return std::any_of(hitBefore.begin(), hitBefore.end(),
                           [collider](const auto& ref) { return ref.Get() == collider; });
    });
    for (engine::Collider* collider : fresh) {
        hitBefore.emplace_back(collider);
    }
}

} // namespace game::thrown_flight
