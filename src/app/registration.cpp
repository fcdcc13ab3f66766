/*
 * Makes the content types known and puts the engine systems into a world; both functions are plain
 * lists of calls into the engine, game and app modules. RegisterEverything keeps no flag of its
 * own, so it can be repeated only as far as each function it calls allows that. Neither returns a
 * result.
 */
#include "app/registration.h"

#include "app/arena_components.h"
#include "app/sandbox_components.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/graphics/graphics.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/resources/object_template.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_system.h"
#include "game/control/enemy_control.h"
#include "game/data/remote_config.h"
#include "game/effects/scene_effects.h"
#include "game/effects/sound_player.h"
#include "game/fighter/character_control.h"
#include "game/level/camera_hud_components.h"
#include "game/level/game_play_manager.h"
#include "game/menu/menu_manager.h"
#include "game/services/ad_adapters.h"
#include "game/skills/skill_components.h"

namespace app {

void RegisterEverything() {
    engine::RegisterTemplateKind();
    engine::RegisterPhysicsComponents();
    engine::RegisterAnimationComponents();
    engine::RegisterAudioComponents();
    game::RegisterSoundPlayers();
    game::RegisterEffectsComponents();
    RegisterSandboxComponents();
    engine::RegisterGraphicsComponents();
    engine::RegisterUiComponents();
    RegisterArenaComponents();
    game::RegisterControlComponents();
    game::RegisterLevelComponents();
    game::RegisterMenuComponents();
    game::RegisterCameraHudComponents();
    game::RegisterFighterComponents();
    game::RegisterDataComponents();
    game::RegisterServicesComponents();
    game::RegisterSkillComponents();
}

void InstallEngineSystems(engine::World& world) {
    // The replay recorder and player look this system up in the world to insert their input
    // sources, so it has to be there before either is installed.
    world.AddSystem<engine::InputSystem>();
    engine::InstallPhysics(world);
    engine::InstallAnimation(world);
    engine::InstallAudio(world);
    engine::InstallTweens(world);
}

} // namespace app
