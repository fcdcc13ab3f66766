#pragma once

#include "engine/core/error.h"
#include "engine/input/bound_keyboard.h"
#include "engine/input/input.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Replays timed input from a text file, one event per line ('#' starts a comment):
//     @<frame> down <key>      @<frame> up <key>      @<frame> tap <key>
//     @<frame> axis "<axis name>" <value>
//     @<frame> background      @<frame> foreground      (the app leaves and comes back)
//     @<frame> pointer <id> down|move|up|cancel <x> <y>   (a finger or the mouse, screen pixels)
//     @<frame> keyboard down <key>   (also up, tap: the keyboard's own key, through the bindings)
// Frames count from 0 at 60 frames per second; a tap is down at its frame and up at the next.
// Plain key events press the game's codes as they are; keyboard events are keys of a keyboard, which
// the player's bindings turn into codes and a wait for a binding takes.
class ScriptedInput : public InputSource {
public:
    enum class EventType { Down, Up, Axis, Background, Foreground, Pointer, KeyboardDown, KeyboardUp };
    struct Event {
        int frame = 0;
        EventType type = EventType::Down;
        int key = 0;
        std::string axis;
        float value = 0;
        PointerEvent pointer;
    };

    // A malformed line is a BadInput error naming its line number ("line 3: unknown key 'Banana' ...").
    static Result<ScriptedInput> Parse(const std::string& text);
    static Result<ScriptedInput> Load(const std::string& file);

    // The bindings keyboard events go through (not owned; the defaults without).
    void UseBindings(InputBindings* bindings) { _bindings = bindings; }
    void Poll(InputState& state, int frame) override;
    const std::vector<Event>& Events() const { return _events; }
    int LastFrame() const { return _events.empty() ? 0 : _events.back().frame; }

private:
    std::vector<Event> _events; // sorted by frame, file order within a frame
    size_t _next = 0;
    std::map<std::string, float> _axisValues;
    bool _usesKeyboard = false;
    KeyboardInput _keyboard;
    InputBindings* _bindings = nullptr;
    InputBindings _defaults;
};

} // namespace engine
