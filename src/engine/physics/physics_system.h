#pragma once

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/physics_settings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
struct PhysicsEntry;

// Every layer: the default mask of queries.
constexpr uint32_t AllLayers = ~0u;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
};

// The physics world of one engine World, on Bullet. Each fixed step it writes the transforms of
// bodies and colliders into the simulation, runs exactly one simulation tick, writes dynamic bodies
// back into their transforms, and delivers contact begin/end (OnCollisionEnter/Exit,
// OnTriggerEnter/Exit) to the components of both objects. Colliders and bodies join and leave it
// as they are enabled and disabled.
class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(const PhysicsSettings& settings = PhysicsSettings());
    ~PhysicsSystem() override;

    void FixedStep(World& world, float fixedDeltaTime) override;

    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);
    bool LayersCollide(int a, int b) const;
    // Takes effect for pairs already touching at the next step.
    void SetLayersCollide(int a, int b, bool collide);

    // Every collider (triggers included) on a layer in `mask` that overlaps the box, exactly against
    // its shape; results come in collider creation order. Transforms moved since the last step count.
    void OverlapBox(const Vec3& centre, const Vec3& halfExtents, uint32_t mask, std::vector<Collider*>& out,
                    const Quat& rotation = QuatIdentity);
    std::vector<Collider*> OverlapBox(const Vec3& centre, const Vec3& halfExtents, uint32_t mask = AllLayers,
                                      const Quat& rotation = QuatIdentity);
    // The nearest collider on a layer in `mask` along the ray, within maxDistance (metres).
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t mask = AllLayers, bool hitTriggers = true);

    // Brings the simulation up to date with transforms, layers and enabled components now, without
    // stepping (queries call it themselves).
    void SyncTransforms();

    // Number of touching pairs after the last step (diagnostics and tests).
    int ContactCount() const;
    // Bullet's own tick of the bodies as they are, without the transform sync, read-back or contact
    // callbacks of FixedStep: the floor a benchmark compares the whole step against.
    void StepSimulationOnly(float fixedDeltaTime);

    struct Impl;

private:
    // Registration belongs to the components themselves (as they are enabled, disabled or edited)
    // and to the installation, which adds what existed before the system.
    friend class Collider;
    friend class Rigidbody;
    friend PhysicsSystem& InstallPhysics(World& world, const PhysicsSettings& settings);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void MarkChanged(PhysicsEntry& entry);

    std::unique_ptr<Impl> _impl;
};

PhysicsSystem& InstallPhysics(World& world, const PhysicsSettings& settings);

// Static access to the current world's physics, as game code expects of an engine. Without an
// installed PhysicsSystem the queries find nothing (and say so once in the log).
class Physics {
public:
    static std::vector<Collider*> OverlapBox(const Vec3& centre, const Vec3& halfExtents,
                                             uint32_t mask = AllLayers, const Quat& rotation = QuatIdentity);
    static void OverlapBox(const Vec3& centre, const Vec3& halfExtents, uint32_t mask,
                           std::vector<Collider*>& out, const Quat& rotation = QuatIdentity);
    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                             uint32_t mask = AllLayers);
    // Unity-style form: true on a hit, which is written to `hit`.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                        uint32_t mask = AllLayers);
    static Vec3 Gravity();
    static PhysicsSystem* Current();
};

// Reads settings/physics.json from the content root (its layer names go into engine::Layers) and adds
// the physics system to `world`. A missing or broken file is logged and the built-in defaults are used.
PhysicsSystem& InstallPhysics(World& world);
// Registers Rigidbody and the colliders with the component registry, so content can name them.
void RegisterPhysicsComponents();

} // namespace engine
