/*
 * Creates the physics system for a world and enters the physics components in the component
 * registry. The InstallPhysics that takes only a world reads the settings file and hands the
 * result to the other overload, which sets layer names, adds the system and enrols objects that
 * already exist.
 */
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"

namespace engine {

PhysicsSystem& InstallPhysics(World& world) {
    Result<PhysicsSettings> settings =
        ReadPhysicsSettings(Resources::ContentRoot() + "/settings/physics.json");
    if (!settings) {
        Log::Error(settings.GetError().ToString() +
                   " (physics: using the built-in layers and colliding every pair)");
    }
    // A faulty file is dropped whole: the defaults give gravity -9.81 and all layers colliding,
    // not a half-read mix.
    return InstallPhysics(world, std::move(settings).ValueOr(PhysicsSettings{}));
}

PhysicsSystem& InstallPhysics(World& world, const PhysicsSettings& settings) {
    ApplyLayerNames(settings);
    PhysicsSystem& system = world.AddSystem<PhysicsSystem>(settings);
    // Objects made before the system existed join it now.
    for (Rigidbody* body : world.FindObjectsOfType<Rigidbody>()) {
        if (body->IsActiveAndEnabled()) {
            system.AddBody(*body);
        }
    }
    for (Collider* collider : world.FindObjectsOfType<Collider>()) {
        // A disabled collider is left out here; its OnEnable adds it later.
        if (collider->IsActiveAndEnabled()) {
            system.AddCollider(*collider);
        }
    }
    return system;
}

void RegisterPhysicsComponents() {
    ComponentRegistry::RegisterComponent<Rigidbody>();
    ComponentRegistry::RegisterComponent<BoxCollider>();
    ComponentRegistry::RegisterComponent<SphereCollider>();
    ComponentRegistry::RegisterComponent<CapsuleCollider>();
}

} // namespace engine
