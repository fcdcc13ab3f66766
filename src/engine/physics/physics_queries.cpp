/*
 * Answers overlap and ray queries against the Bullet world and maps what was hit back to
 * Colliders. PhysicsSystem's queries check their input, call SyncTransforms, then run Bullet with
 * a callback that filters objects through WantsTarget. Raycast first asks RayMemory::Find for a
 * remembered answer; after a trace it may call Keep, which writes to the place Find last chose, so
 * the two must stay paired with no other Find between them. The static Physics functions forward
 * to the current world's system and find nothing when there is none.
 */
#include "engine/physics/private/physics_internal.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

// Queries judge only the target's layer against the asked-for mask (Bullet's own test is two-way and
// would also require the target to collide with the query's group). The layer is read from the object
// itself, so a layer changed a moment ago counts.
bool WantsTarget(const btBroadphaseProxy* proxy, uint32_t mask, bool hitTriggers) {
    const ProxyInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (info == nullptr || info->shapeless || (info->trigger && !hitTriggers)) {
        return false;
    }
    // Bit n of the mask stands for layer n: a mask of 8 accepts layer 3 alone.
    return (mask >> ValidLayer(info->entry->object->Layer())) & 1u;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject& query, uint32_t layerMask, std::vector<Collider*>& found)
        : queryObject(&query), mask(layerMask), out(found) {}

    // Overlap queries always accept triggers; only rays have a switch for them.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return WantsTarget(proxy, mask, true); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Bounding boxes overlap far more often than shapes: only touching or overlapping points count.
        if (point.getDistance() > 0) {
            return 0;
        }
        // Bullet may hand over the pair in either order, so the query's side is found by address
        // and the index is taken from the other side.
        const bool queryIs0 = wrap0->getCollisionObject() == queryObject;
        const btCollisionObject* target =
            queryIs0 ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        if (const ProxyInfo* info = InfoOf(target)) {
            if (Collider* collider = ColliderOf(*info, queryIs0 ? index1 : index0)) {
                // This runs once per contact point, so one collider can be added several times;
                // OverlapBox removes the repeats.
                out.push_back(collider);
            }
        }
        return 0;
    }

    const btCollisionObject* queryObject;
    uint32_t mask;
    std::vector<Collider*>& out;
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t layerMask, bool triggers)
        : ClosestRayResultCallback(from, to), mask(layerMask), hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const bool wanted = WantsTarget(proxy, mask, hitTriggers);
        // Counted before the exact shape test, so an object the ray then misses still counts. The
        // counter is mutable because Bullet declares this method const.
        candidates += wanted ? 1 : 0;
        return wanted;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Bullet only reports a hit nearer than the best so far, so the last call is the nearest.
        childIndex = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    uint32_t mask;
    bool hitTriggers;
    // For a compound shape Bullet puts the child's index in m_triangleIndex; -1 means it named no
    // child.
    int childIndex = -1;
    mutable int candidates = 0; // objects that passed the filter
};

std::optional<RaycastHit> RayHit(const RayCallback& callback, float distance) {
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    const ProxyInfo* info = InfoOf(callback.m_collisionObject);
    Collider* collider = info != nullptr ? ColliderOf(*info, callback.childIndex) : nullptr;
    // A hit that can't be traced back to a collider is reported as no hit at all.
    if (collider == nullptr) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(callback.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the traced segment, so `distance` must be the length
    // used to build its end point: 0.25 of 40 is 10.
    hit.distance = callback.m_closestHitFraction * distance;
    hit.collider = collider;
    return hit;
}

// Comparing bits keeps equality in step with the hash in RayMemory::Find, which also works on
// bits. 0.0 and -0.0 count as different here, and a NaN equals itself.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool SameBits(const btVector3& a, const btVector3& b) {
    return SameBits(a.x(), b.x()) && SameBits(a.y(), b.y()) && SameBits(a.z(), b.z());
}

// Distance and triggers are not part of the hash, so they must be compared here, or a ray that
// ignores triggers could get the answer of one that hits them.
bool SameRay(const RayMemory::Ray& a, const RayMemory::Ray& b) {
    return a.mask == b.mask && a.triggers == b.triggers && SameBits(a.distance, b.distance) &&
           SameBits(a.from, b.from) && SameBits(a.to, b.to);
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Rays beyond this are cut short: single precision cannot place a hit further out sensibly.
constexpr float LongestRay = 10000.0f;

} // namespace

void PhysicsSystem::OverlapBox(const Vec3& centre, const Vec3& halfExtents, uint32_t mask,
                               std::vector<Collider*>& out, const Quat& rotation) {
    // Cleared before the input check, so a refused query doesn't leave old results behind.
    out.clear();
    if (!Finite(centre) || !Finite(halfExtents)) {
        return;
    }
    SyncTransforms();
    Impl& impl = *_impl;
    // Negative extents are mirrored and flat ones thickened, so the box always has some volume.
    const Vec3 half = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
    // Bullet adds the margin around the implicit dimensions, so it is taken off them to keep the
    // asked-for size: a half extent of 0.5 gives 0.46 plus 0.04, and 0.1 gives 0.08 plus 0.02. The
    // dimensions are set after the margin because setMargin on a box adjusts them itself.
    const float margin = std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z}));
    impl.queryBox.setMargin(margin);
    impl.queryBox.setImplicitShapeDimensions(ToBt(half) - btVector3(margin, margin, margin));
    impl.queryObject.setWorldTransform(btTransform(ToBt(rotation), ToBt(centre)));
    OverlapCallback callback(impl.queryObject, mask, out);
    impl.world->contactTest(&impl.queryObject, callback);
    // Sorting gives creation order and also puts repeats side by side, which unique needs: B, A, B
    // becomes A, B, B and then A, B.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<Collider*> PhysicsSystem::OverlapBox(const Vec3& centre, const Vec3& halfExtents, uint32_t mask,
                                                 const Quat& rotation) {
    std::vector<Collider*> out;
    OverlapBox(centre, halfExtents, mask, out, rotation);
    return out;
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t mask, bool hitTriggers) {
    const float length = glm::length(direction);
    // The negated comparisons also refuse NaN, which fails every comparison. An infinite
    // maxDistance passes and is cut to LongestRay below.
    if (!Finite(origin) || !Finite(direction) || !(length > 1e-6f) || !(maxDistance > 0)) {
        return std::nullopt;
    }
    SyncTransforms();
    const float distance = std::min(maxDistance, LongestRay);
    // Normalizing makes maxDistance a world length whatever the direction's own length: (0, 0, 2)
    // with a maximum of 5 ends 5 units away.
    const Vec3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);
    const RayMemory::Ray ray{from, to, distance, mask, hitTriggers};
    if (const std::optional<RaycastHit>* kept = _impl->rays.Find(ray)) {
        return *kept;
    }
    RayCallback callback(from, to, mask, hitTriggers);
    _impl->world->rayTest(from, to, callback);
    std::optional<RaycastHit> hit = RayHit(callback, distance);
    // A miss is remembered like a hit. With two or more candidates nothing is kept, and the place
    // Find cleared stays empty, so the same ray is traced again next time.
    if (callback.candidates <= 1) {
        _impl->rays.Keep(hit);
    }
    return hit;
}

// ---- rays asked again ----

bool RayMemory::Unchanged(uint32_t mask, uint64_t since) const {
    if (_everythingChangedAt > since) {
        return false;
    }
    // Each round handles the lowest set bit and then clears it: a mask of 10 checks layers 1 and
    // 3. Changes on layers the ray doesn't ask for leave its answer valid.
    for (uint32_t rest = mask; rest != 0; rest &= rest - 1) {
        if (_layerChangedAt[std::countr_zero(rest)] > since) {
            return false;
        }
    }
    return true;
}

const std::optional<RaycastHit>* RayMemory::Find(const Ray& ray) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const float value : {ray.from.x(), ray.from.y(), ray.from.z(), ray.to.x(), ray.to.y(), ray.to.z()}) {
        hash = (hash ^ std::bit_cast<uint32_t>(value)) * 0x100000001b3ull;
    }
    hash = (hash ^ ray.mask) * 0x100000001b3ull;
    // The high half is folded into the low bits, which alone pick the place; masking with Room - 1
    // covers all places only if Room is a power of two. There is no search for a second place, so
    // rays that collide replace each other.
    Kept& kept = _kept[(hash ^ (hash >> 32)) & (Room - 1)];
    if (kept.at != 0 && SameRay(kept.ray, ray) && Unchanged(ray.mask, kept.at)) {
        return &kept.hit;
    }
    // Another ray in this place, or an answer gone stale: the new answer takes the place.
    _asked = &kept;
    kept.ray = ray;
    // Zero marks a place without an answer, so the new ray can't be paired with the old hit if
    // Keep is never called.
    kept.at = 0;
    return nullptr;
}

void RayMemory::Keep(const std::optional<RaycastHit>& hit) {
    // Incrementing first makes the earliest stamp 1, so a kept answer is never mistaken for an
    // empty place. Unchanged calls it stale once a change carries a higher stamp.
    _asked->at = ++_changes;
    _asked->hit = hit;
}

// ---- static access ----

PhysicsSystem* Physics::Current() {
    World* world = World::CurrentOrNull();
    PhysicsSystem* system = world != nullptr ? world->GetSystem<PhysicsSystem>() : nullptr;
    if (system == nullptr) {
        // Static, so the error is logged once per run and not on each query, even if the world
        // changes later.
        static bool told = false;
        if (!told) {
            told = true;
            Log::Error("Physics: no physics system is installed in the current world; queries find nothing");
        }
    }
    return system;
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& centre, const Vec3& halfExtents, uint32_t mask,
                                           const Quat& rotation) {
    std::vector<Collider*> out;
    OverlapBox(centre, halfExtents, mask, out, rotation);
    return out;
}

void Physics::OverlapBox(const Vec3& centre, const Vec3& halfExtents, uint32_t mask,
                         std::vector<Collider*>& out, const Quat& rotation) {
    if (PhysicsSystem* system = Current()) {
        system->OverlapBox(centre, halfExtents, mask, out, rotation);
    } else {
        // Matches the system's own query, which also clears the list first, so callers never see
        // results from an earlier call.
        out.clear();
    }
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           uint32_t mask) {
    PhysicsSystem* system = Current();
    // hitTriggers is not passed, so the default in PhysicsSystem's declaration decides.
    return system != nullptr ? system->Raycast(origin, direction, maxDistance, mask) : std::nullopt;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t mask) {
    // `hit` is written only on success; after a miss it still holds what the caller put there.
    if (auto found = Raycast(origin, direction, maxDistance, mask)) {
        hit = *found;
        return true;
    }
    return false;
}

Vec3 Physics::Gravity() {
    PhysicsSystem* system = Current();
    // The fallback equals the default gravity in PhysicsSettings, so callers get a usable value
    // without a system.
    return system != nullptr ? system->Gravity() : Vec3(0, -9.81f, 0);
}

} // namespace engine
