#pragma once

#include "engine/input/input_bindings.h"

namespace game {

// The player's key and controller bindings in the plain store, one text per device kind:
// "KeyBindings" and "PadBindings", each {"WalkLeft":"Left",...,"Punch":"Z",...} (see the README).
struct InputBindingKeys {
    static constexpr const char* Keyboard = "KeyBindings";
    static constexpr const char* Controller = "PadBindings";
    static const char* For(engine::InputDevice device) {
        return device == engine::InputDevice::Keyboard ? Keyboard : Controller;
    }
};

// Reads both devices' bindings from the store (a device without a saved text keeps the defaults);
// each entry that cannot be used falls back to its default with one log line.
void LoadInputBindings(engine::InputBindings& bindings);
void SaveInputBindings(const engine::InputBindings& bindings, engine::InputDevice device);

} // namespace game
