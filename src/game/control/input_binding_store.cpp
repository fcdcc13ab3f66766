/*
 * Moves the input bindings between the engine's input layer and the preference store, where
 * keyboard and controller each have a text of their own.
 */
#include "game/control/input_binding_store.h"

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

#include <string>

namespace game {

void LoadInputBindings(engine::InputBindings& bindings) {
    for (const engine::InputDevice device :
         {engine::InputDevice::Keyboard, engine::InputDevice::Controller}) {
        const char* key = InputBindingKeys::For(device);
        // Without a saved text the device is reset explicitly, since `bindings` may hold something
        // other than the defaults on entry.
        if (!engine::PlayerPrefs::HasKey(key)) {
            bindings.Reset(device);
            continue;
        }
        for (const std::string& problem : bindings.Load(device, engine::PlayerPrefs::GetString(key))) {
            engine::Log::Line(std::string("saved ") + key + ": " + problem);
        }
    }
}

void SaveInputBindings(const engine::InputBindings& bindings, engine::InputDevice device) {
    engine::PlayerPrefs::SetString(InputBindingKeys::For(device), bindings.Save(device));
}

} // namespace game
