/*
 * Adds the player, enemy, joystick and touch layout components to the engine's component registry
 * in a single call.
 */
#include "engine/resources/component_registry.h"
#include "game/control/enemy_control.h"
#include "game/control/joystick_setup.h"
#include "game/control/player_control.h"
#include "game/control/player_controller_platform.h"
#include "game/control/touch_layout_setup.h"
#include "game/control/touch_layout_slot.h"

namespace game {

void RegisterControlComponents() {
    engine::ComponentRegistry::RegisterComponent<PlayerControl>();
    engine::ComponentRegistry::RegisterComponent<EnemyControl>();
    // Declared in enemy_control.h beside EnemyControl: its Awake looks that component up and
    // overwrites its fight chances from the level, and without one it applies nothing.
    engine::ComponentRegistry::RegisterComponent<EnemyLeveler>();
    engine::ComponentRegistry::RegisterComponent<JoystickSetup>();
    engine::ComponentRegistry::RegisterComponent<PlayerController_Platform>();
    engine::ComponentRegistry::RegisterComponent<TouchLayoutSetup>();
    engine::ComponentRegistry::RegisterComponent<TouchLayoutSlot>();
}

} // namespace game
