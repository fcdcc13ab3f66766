#pragma once

#include "engine/core/world.h"
#include "engine/input/input_bindings.h"
#include "engine/input/key_codes.h"
#include "engine/input/pointer_event.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One write a source made into the input state, as a replay keeps it: a key pressed or released,
// an axis set, a pointer event queued, every held pointer let go.
struct InputWrite {
    // UiPointer: a pointer event handed to the UI directly rather than through the input state.
    // ApplicationPause: `key` 1 to the background, 0 back. Capture: a press a wait for a binding took,
    // `key` the key code or button, `value` 0 from the keyboard, 1 from a controller.
    enum class Kind { Down, Up, Axis, Pointer, UiPointer, CancelPointers, ApplicationPause, Capture };
    Kind kind = Kind::Down;
    int key = 0;
    std::string axis;
    float value = 0;
    PointerEvent pointer;
};

// Key and axis state for one frame. Sources write into it during the frame's input phase; the
// game reads it through Input.
class InputState {
public:
    // Press and release events of this frame (a press and release in the same frame count as both).
    void PressKey(int code);
    void ReleaseKey(int code);
    // Axis values are clamped to [-1, 1] and hold until written again. Several sources may drive one
    // axis: within a frame the first write replaces the held value and later ones win only with a
    // larger magnitude.
    void SetAxis(std::string_view name, float value);

    bool GetKey(int code) const;
    bool GetKeyDown(int code) const;
    // A key of a keyboard or controller went down this frame (mouse buttons do not count).
    bool AnyDeviceKeyDown() const;
    bool GetKeyUp(int code) const;
    float GetAxis(std::string_view name) const;

    // Raw pointer events (mouse, touches) of this frame, for the UI to route. A backend only writes
    // them here; it never talks to the UI itself. CancelPointers: every held pointer lets go (focus lost).
    void QueuePointer(const PointerEvent& event);
    void CancelPointers();
    const std::vector<PointerEvent>& PointerEvents() const { return _pointers; }
    bool PointersCancelled() const { return _pointersCancelled; }

    // The application going to the background (true) or back (false) this frame: a script's way of
    // doing what a window losing and regaining focus does.
    void RequestApplicationPause(bool paused);
    std::optional<bool> ApplicationPauseRequest() const { return _pauseRequest; }

    // A press taken by a wait for a binding (InputBindings::BeginCapture) this frame; the first counts.
    void Capture(InputDevice device, int input);
    std::optional<InputCapture> Captured() const { return _captured; }

    // While set, every write is also appended to `log` (a recording); null stops it. Not owned.
    void SetWriteLog(std::vector<InputWrite>* log) { _log = log; }
    // Makes a logged write again (a replay).
    void Apply(const InputWrite& write);

    // Clears the per-frame edges and pointer events; held keys and axis values stay.
    void BeginFrame();
    void Clear();

private:
    static bool Valid(int code) { return code > 0 && code < KeyCode::MaxCode; }
    std::bitset<KeyCode::MaxCode> _held, _down, _up;
    struct AxisValue {
        float value;
        uint64_t stamp;
    };
    std::map<std::string, AxisValue, std::less<>> _axes;
    uint64_t _frameStamp = 0;
    std::vector<PointerEvent> _pointers;
    bool _pointersCancelled = false;
    std::optional<bool> _pauseRequest;
    std::optional<InputCapture> _captured;
    std::vector<InputWrite>* _log = nullptr;
};

// Something that feeds input: keyboard, game controller, touch controls, a script.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once per frame, in the input phase, with the index of the frame.
    virtual void Poll(InputState& state, int frame) = 0;
};

// The engine system that runs the sources each frame.
class InputSystem : public EngineSystem {
public:
    void AddSource(std::unique_ptr<InputSource> source) { _sources.push_back(std::move(source)); }
    // Puts a source at `position` in the polling order (clamped to the end).
    void InsertSource(size_t position, std::unique_ptr<InputSource> source);
    size_t SourceCount() const { return _sources.size(); }
    template <typename T> T* GetSource() const {
        for (const auto& source : _sources) {
            if (auto* typed = dynamic_cast<T*>(source.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    void BeginFrame(World& world) override;
    InputState& State() { return _state; }
    const InputState& State() const { return _state; }
    // What the keyboard and controllers press for each action; the sources read it as they poll.
    InputBindings& Bindings() { return _bindings; }
    const InputBindings& Bindings() const { return _bindings; }

private:
    std::vector<std::unique_ptr<InputSource>> _sources;
    InputState _state;
    InputBindings _bindings;
};

// Static access to the current world's input, as game code expects of an engine. Reads as
// nothing pressed when the world has no input system.
class Input {
public:
    static bool GetKey(int code);
    static bool GetKeyDown(int code);
    static bool GetKeyUp(int code);
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
};

} // namespace engine
