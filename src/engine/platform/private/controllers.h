#pragma once

#include "engine/platform/haptics.h"
#include "engine/platform/private/gamepad_input.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// The connected game controllers, read through SDL's controller mapping (so any pad SDL knows
// reports A/B/X/Y and sticks in the same places). The first connected one plays.
class Controllers {
public:
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Adds the mappings of a file in SDL's database form when it exists (one log line either way).
    static void AddMappings(const std::string& path);
    // From the device-added event (a device index) and the removed event (an instance id).
    void Open(int deviceIndex);
    void Close(int32_t instanceId, InputState& state);
    int Count() const;

    // Reads the playing controller into the state.
    void Poll(InputState& state, InputBindings& bindings);
    void ReleaseAll(InputState& state) { _gamepad.ReleaseAll(state); }
    // Rumble on every open controller.
    Haptics& Rumble();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    GamepadInput _gamepad;
};

} // namespace engine
