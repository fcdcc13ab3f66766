#include "game/control/joystick_setup.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/touch_controls_visibility.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"

namespace game {

void JoystickSetup::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_joysticks", _joysticks);
}

void JoystickSetup::OnEnable() {
    for (const auto& joystick : _joysticks) {
        if (joystick) {
            joystick->SetActive(false);
        }
    }
    int chosen = DataFunctions::GetIntData(Config::PP_DynmJoy);
    // A stored choice this scene has no stick for must not leave the player without one.
    if (chosen < 0 || chosen >= static_cast<int>(_joysticks.size()) ||
        !_joysticks[static_cast<size_t>(chosen)]) {
        if (!_joysticks.empty()) {
            engine::Log::Line("JoystickSetup: no joystick " + std::to_string(chosen) + ", showing the first");
        }
        chosen = 0;
    }
    if (chosen < static_cast<int>(_joysticks.size()) && _joysticks[static_cast<size_t>(chosen)]) {
        _joysticks[static_cast<size_t>(chosen)]->SetActive(true);
    }
    // The setting that keeps the on-screen controls in view even while a keyboard or controller is used.
    if (engine::TouchControlsVisibility* visibility = GetComponent<engine::TouchControlsVisibility>()) {
        visibility->alwaysShown =
            visibility->alwaysShown || engine::PlayerPrefs::GetInt(Config::PP_TouchAlways, 0) == 1;
    }
}

} // namespace game
