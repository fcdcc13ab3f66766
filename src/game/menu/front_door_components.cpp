#include "engine/resources/component_registry.h"
#include "game/menu/controls_panel.h"
#include "game/menu/exit_game_scr.h"
#include "game/menu/graphics_setting.h"
#include "game/menu/menu_manager.h"
#include "game/menu/settings_toggles.h"
#include "game/menu/splash_scene.h"
#include "game/menu/test_vibrate.h"
#include "game/menu/touch_layout_editor.h"

namespace game {

// The splash, the settings toggles, the controls panel and the touch layout editor, the exit popup and the
// haptics test screen.
void RegisterFrontDoorComponents() {
    engine::ComponentRegistry::RegisterComponent<SplashScene>();
    engine::ComponentRegistry::RegisterComponent<MusicOnOff>();
    engine::ComponentRegistry::RegisterComponent<SoundOnOff>();
    engine::ComponentRegistry::RegisterComponent<DynmJoyOnOff>();
    engine::ComponentRegistry::RegisterComponent<GraphicsSetting>();
    engine::ComponentRegistry::RegisterComponent<TouchLayoutEditor>();
    engine::ComponentRegistry::RegisterComponent<TouchLayoutHandle>();
    engine::ComponentRegistry::RegisterComponent<ExitGameScr>();
    engine::ComponentRegistry::RegisterComponent<ControlsPanel>();
    engine::ComponentRegistry::RegisterComponent<TestVibrate>();
}

} // namespace game
