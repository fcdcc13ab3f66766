#include "app/registration.h"

#include "app/sandbox_components.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/resources/object_template.h"
#include "engine/tween/tween.h"
#include "game/menu/sound_player.h"

namespace app {

void RegisterEverything() {
    engine::RegisterTemplateKind();
    engine::RegisterPhysicsComponents();
    engine::RegisterAnimationComponents();
    engine::RegisterAudioComponents();
    game::RegisterSoundPlayers();
    RegisterSandboxComponents();
}

void InstallEngineSystems(engine::World& world) {
    world.AddSystem<engine::InputSystem>();
    engine::InstallPhysics(world);
    engine::InstallAnimation(world);
    engine::InstallAudio(world);
    engine::InstallTweens(world);
}

} // namespace app
