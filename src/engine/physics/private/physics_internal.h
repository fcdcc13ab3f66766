#pragma once

// Bullet-side state of the physics world. Included only by this module's sources.

#include "engine/core/error.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

// The user pointer of every Bullet object we add.
struct ProxyInfo {
    PhysicsEntry* entry = nullptr;
    Collider* collider = nullptr; // null for a compound body: look the collider up by child index
    bool trigger = false;
    bool shapeless = false; // a body without solid colliders: simulated, never touches anything
};

struct TriggerProxy {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    ProxyInfo info;
    Vec3 offset{0, 0, 0}; // scaled centre
};

// Everything one game object contributes to the simulation: its solid colliders as one Bullet object
// (a rigid body when it has a Rigidbody, a static object otherwise) and one object per trigger collider.
struct PhysicsEntry {
    GameObject* object = nullptr;
    Rigidbody* body = nullptr;
    std::vector<Collider*> colliders; // creation order
    bool dirty = true;

    // Built from the above by Rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> solids; // compound child index -> collider
    std::unique_ptr<btCollisionObject> solid;
    btRigidBody* rigid = nullptr; // == solid when the entry has a body
    ProxyInfo solidInfo;
    Vec3 solidOffset{0, 0, 0}; // body origin from the object origin, object-local and scaled
    std::vector<std::unique_ptr<TriggerProxy>> triggers;
    bool dynamic = false;

    int layer = 0;
    Vec3 syncedPosition{0, 0, 0};
    Quat syncedRotation{1, 0, 0, 0};
    Vec3 syncedScale{1, 1, 1};
    // The transform's change count when the synced pose was read: while it stays, the pose is unchanged.
    uint32_t syncedChanges = 0;
    Vec3 preStepVelocity{0, 0, 0};
};

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

inline const ProxyInfo* InfoOf(const btCollisionObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    // Every object this module adds to the Bullet world carries its proxy record.
    KA_ASSERT(object->getUserPointer() != nullptr, "a Bullet object without its proxy record");
    return static_cast<const ProxyInfo*>(object->getUserPointer());
}

// The collider a contact or query result belongs to; `childIndex` is the compound child, if any.
inline Collider* ColliderOf(const ProxyInfo& info, int childIndex) {
    if (info.collider != nullptr) {
        return info.collider;
    }
    KA_ASSERT(info.entry != nullptr, "a solid proxy without its body entry");
    const auto& solids = info.entry->solids;
    return childIndex >= 0 && childIndex < static_cast<int>(solids.size()) ? solids[childIndex] : nullptr;
}

// A layer a game object may carry; anything outside 0..31 counts as "Default".
inline int ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::Count ? layer : 0;
}

// Builds the Bullet shape of one collider at the given world scale.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, const Vec3& scale);

struct ContactPair {
    uint64_t keyA = 0, keyB = 0; // collider serials, keyA < keyB
    Ref<Collider> a, b;
    bool trigger = false;
    float relativeSpeed = 0;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0}; // from b towards a
};

struct ContactEvent {
    Ref<Collider> self, other;
    bool enter = true;
    bool trigger = false;
    float relativeSpeed = 0;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0}; // from other towards self
};

// Rays asked again of an unchanged world (a fighter standing still casts the same ray at the floor
// frame after frame) are answered from here. Each layer keeps the count at its last change: anything
// that can alter what a query finds on it (an object moved, resized, added, removed or on another
// layer, and every step for what the step moves). An answer is kept only when at most one object
// passed the ray's filter, so it never depends on the order Bullet visited objects in.
class RayMemory {
public:
    struct Ray {
        btVector3 from, to;
        float distance = 0;
        uint32_t mask = 0;
        bool triggers = false;
    };

    void LayerChanged(int layer) { _layerChangedAt[layer] = ++_changes; }
    void EverythingChanged() { _everythingChangedAt = ++_changes; }
    // The answer kept for this ray, if the layers it looks at are unchanged since; otherwise null,
    // and `Keep` takes the answer found.
    const std::optional<RaycastHit>* Find(const Ray& ray);
    void Keep(const std::optional<RaycastHit>& hit);

private:
    struct Kept {
        Ray ray;
        uint64_t at = 0; // 0: empty
        std::optional<RaycastHit> hit;
    };
    static constexpr size_t Room = 64; // a power of two: a ray's place is its hash's low bits
    bool Unchanged(uint32_t mask, uint64_t since) const;

    std::array<uint64_t, Layers::Count> _layerChangedAt{};
    uint64_t _everythingChangedAt = 0;
    uint64_t _changes = 0;
    std::array<Kept, Room> _kept{};
    Kept* _asked = nullptr; // where the ray asked last goes
};

struct PhysicsSystem::Impl {
    explicit Impl(const PhysicsSettings& settings);
    ~Impl();

    PhysicsSettings settings;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btBoxShape queryBox{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject queryObject;

    std::vector<std::unique_ptr<PhysicsEntry>> entries; // creation order
    std::unordered_map<const GameObject*, PhysicsEntry*> byObject;
    bool allFiltersDirty = false;

    std::vector<ContactPair> previous, current;
    std::vector<ContactEvent> pending, dispatching;
    float lastStep = 0.02f;
    RayMemory rays;

    PhysicsEntry& EntryFor(GameObject& object);
    void EraseIfEmpty(PhysicsEntry& entry);
    void TearDown(PhysicsEntry& entry);
    // Rebuild's steps: trigger proxies (and the list of solids), the solid shape, then the Bullet
    // object carrying it (a rigid body, or a static object for colliders without a body).
    void Rebuild(PhysicsEntry& entry);
    static void MakeTriggers(PhysicsEntry& entry, const Vec3& scale, const Vec3& position,
                             const Quat& rotation);
    static btCollisionShape* MakeSolidShape(PhysicsEntry& entry, const Vec3& scale);
    static void MakeRigidBody(PhysicsEntry& entry, btCollisionShape* shape, const btTransform& pose);
    static void MakeStaticObject(PhysicsEntry& entry, btCollisionShape* shape, const btTransform& pose);
    void ReAdd(PhysicsEntry& entry);
    void AddToWorld(PhysicsEntry& entry);
    void RemoveFromWorld(PhysicsEntry& entry);
    void Sync(float dt, bool stepping);
    void SyncEntry(PhysicsEntry& entry, float dt, bool stepping);
    void ApplyPending(PhysicsEntry& entry, float dt);
    void ReadBack(PhysicsEntry& entry);
    // Ends every touching pair of `collider`; its partners hear about it at the next dispatch.
    void DropPairsOf(const Collider& collider);

    void GatherContacts();
    void DiffContacts();
    void Dispatch();
    Vec3 VelocityOf(const ProxyInfo& info) const;
};

} // namespace engine
