/*
 * Turns Bullet's contact manifolds into enter and exit callbacks on components. After a step
 * GatherContacts lists the touching collider pairs, DiffContacts compares them with the previous
 * step's list and queues events, and Dispatch delivers them; they must run in that order. Both
 * lists are kept sorted by serial pair with no duplicates, which the comparison relies on.
 * DropPairsOf handles colliders that leave between comparisons by queuing their partners' exits in
 * pending.
 */
#include "engine/physics/private/physics_internal.h"

#include "engine/core/game_object.h"

#include <algorithm>

namespace engine {
namespace {

// Manifolds keep points a little apart for stability; only these count as touching.
constexpr float TouchDistance = 0.001f;

bool PairLess(const ContactPair& x, const ContactPair& y) {
    return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
}

bool SamePair(const ContactPair& x, const ContactPair& y) {
    return x.keyA == y.keyA && x.keyB == y.keyB;
}

} // namespace

Vec3 PhysicsSystem::Impl::VelocityOf(const ProxyInfo& info) const {
    const PhysicsEntry& entry = *info.entry;
    // The solver has already changed the body's velocity when contacts are gathered, so impact
    // speed uses the value saved before the step.
    if (entry.dynamic) {
        return entry.preStepVelocity;
    }
    if (entry.rigid != nullptr) {
        return FromBt(entry.rigid->getLinearVelocity()); // kinematic: learnt from its motion this step
    }
    return Vec3(0);
}

void PhysicsSystem::Impl::GatherContacts() {
    current.clear();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const btManifoldPoint* deepest = nullptr;
        // Negative distance means penetration. With distances 0.0005, -0.01 and 0.02 the last is
        // ignored and -0.01 wins, and that point alone gives the pair its colliders, position and
        // normal.
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() <= TouchDistance &&
                (deepest == nullptr || point.getDistance() < deepest->getDistance())) {
                deepest = &point;
            }
        }
        const ProxyInfo* info0 = InfoOf(manifold->getBody0());
        const ProxyInfo* info1 = InfoOf(manifold->getBody1());
        if (deepest == nullptr || info0 == nullptr || info1 == nullptr) {
            continue;
        }
        Collider* c0 = ColliderOf(*info0, deepest->m_index0);
        Collider* c1 = ColliderOf(*info1, deepest->m_index1);
        if (c0 == nullptr || c1 == nullptr || c0 == c1) {
            continue;
        }
        ContactPair pair;
        pair.trigger = info0->trigger || info1->trigger;
        pair.relativeSpeed = glm::length(VelocityOf(*info0) - VelocityOf(*info1));
        pair.point = (FromBt(deepest->getPositionWorldOnA()) + FromBt(deepest->getPositionWorldOnB())) * 0.5f;
        // Bullet's normal points from body 1 towards body 0. Negating it when the colliders swap
        // keeps pair.normal pointing towards pair.a in both branches.
        const Vec3 normalTowards0 = FromBt(deepest->m_normalWorldOnB);
        if (c0->Serial() < c1->Serial()) {
            pair.keyA = c0->Serial(), pair.keyB = c1->Serial();
            pair.a = c0, pair.b = c1;
            pair.normal = normalTowards0;
        } else {
            pair.keyA = c1->Serial(), pair.keyB = c0->Serial();
            pair.a = c1, pair.b = c0;
            pair.normal = -normalTowards0;
        }
        current.push_back(pair);
    }
    // Sorting puts equal keys side by side, so unique can leave one entry per collider pair.
    std::sort(current.begin(), current.end(), PairLess);
    current.erase(std::unique(current.begin(), current.end(), SamePair), current.end());
}

void PhysicsSystem::Impl::DiffContacts() {
    dispatching.clear();
    // Exits queued since the last comparison go first. Anything DropPairsOf adds during Dispatch
    // lands in pending and waits for the next step.
    dispatching.insert(dispatching.end(), pending.begin(), pending.end());
    pending.clear();
    auto both = [&](const ContactPair& pair, bool enter, float speed) {
        // Each side hears of the pair with itself as self and the normal pointing towards it.
        dispatching.push_back({pair.a, pair.b, enter, pair.trigger, speed, pair.point, pair.normal});
        dispatching.push_back({pair.b, pair.a, enter, pair.trigger, speed, pair.point, -pair.normal});
    };
    auto exitSpeed = [&](const ContactPair& pair) {
        const Collider* a = pair.a.Get();
        const Collider* b = pair.b.Get();
        // A collider that was destroyed or has left physics has no velocity to read, so the exit
        // speed is 0.
        if (a == nullptr || b == nullptr || a->_entry == nullptr || b->_entry == nullptr) {
            return 0.0f;
        }
        const ProxyInfo ia{a->_entry, nullptr, false, false};
        const ProxyInfo ib{b->_entry, nullptr, false, false};
        return glm::length(VelocityOf(ia) - VelocityOf(ib));
    };
    // Both lists are sorted by collider serials: one merge finds what began and what ended.
    size_t i = 0, j = 0;
    // For example, with previous (1,2), (1,5) and current (1,2), (3,4), the pair (1,2) goes on
    // silently, (1,5) exits and (3,4) enters.
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && PairLess(previous[i], current[j]))) {
            both(previous[i], false, exitSpeed(previous[i]));
            ++i;
        } else if (i == previous.size() || PairLess(current[j], previous[i])) {
            both(current[j], true, current[j].relativeSpeed);
            ++j;
        } else {
            ++i, ++j;
        }
    }
    // Done before Dispatch, so that DropPairsOf finds this step's pairs when a callback removes a
    // collider. Swapping keeps both buffers' capacity.
    previous.swap(current);
}

void PhysicsSystem::Impl::DropPairsOf(const Collider& collider) {
    const uint64_t key = collider.Serial();
    // The exit is queued for the partner only, with the normal turned to point towards it.
    for (const ContactPair& pair : previous) {
        if (pair.keyA == key) {
            pending.push_back({pair.b, pair.a, false, pair.trigger, 0, pair.point, -pair.normal});
        } else if (pair.keyB == key) {
            pending.push_back({pair.a, pair.b, false, pair.trigger, 0, pair.point, pair.normal});
        }
    }
    // Without this the next comparison would report the same exits again.
    std::erase_if(previous, [key](const ContactPair& pair) { return pair.keyA == key || pair.keyB == key; });
}

void PhysicsSystem::Impl::Dispatch() {
    // Callbacks may deactivate, destroy or move anything, including the objects of later events: each
    // event is checked again just before its delivery.
    for (size_t e = 0; e < dispatching.size(); ++e) {
        const ContactEvent event = dispatching[e];
        Collider* self = event.self.Get();
        Collider* other = event.other.Get();
        if (self == nullptr || other == nullptr || self->_entry == nullptr) {
            continue;
        }
        GameObject& object = self->gameObject();
        const Collision collision{other, &other->gameObject(), event.relativeSpeed, event.point,
                                  event.normal};
        // Components appended by a callback lie beyond count and miss this event; the second bound
        // covers callbacks that remove some.
        const size_t count = object.Components().size();
        for (size_t c = 0; c < count && c < object.Components().size(); ++c) {
            if (!object.ActiveInHierarchy() || object.IsDestroyed() || self->_entry == nullptr) {
                break;
            }
            Component& component = *object.Components()[c];
            if (!component.IsActiveAndEnabled()) {
                continue;
            }
            if (event.trigger) {
                event.enter ? component.OnTriggerEnter(collision) : component.OnTriggerExit(collision);
            } else {
                event.enter ? component.OnCollisionEnter(collision) : component.OnCollisionExit(collision);
            }
        }
    }
    dispatching.clear();
}

} // namespace engine
