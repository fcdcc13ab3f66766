#include "app/registration.h"

#include "app/sandbox_components.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/resources/object_template.h"

namespace app {

void RegisterEverything() {
    engine::RegisterTemplateKind();
    engine::RegisterPhysicsComponents();
    RegisterSandboxComponents();
}

void InstallEngineSystems(engine::World& world) {
    world.AddSystem<engine::InputSystem>();
    engine::InstallPhysics(world);
}

} // namespace app
