/*
 * Registers the hand pointer, game-over summary and platform camera types with the engine's
 * component registry in one call; nothing is created or looked up here.
 */
#include "game/level/camera_hud_components.h"

#include "engine/resources/component_registry.h"
#include "game/level/color_effect_script.h"
#include "game/level/game_over_script.h"
#include "game/level/hand_pointer.h"
#include "game/level/target_camera_platform.h"

namespace game {

void RegisterCameraHudComponents() {
    engine::ComponentRegistry::RegisterComponent<HandPointer>();
    engine::ComponentRegistry::RegisterComponent<GameOverScript>();
    engine::ComponentRegistry::RegisterComponent<TargetCamera_Platform>();
}

} // namespace game
