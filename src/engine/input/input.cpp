/*
 * Holds the key, axis and pointer state of a frame and lets game code read it.
 * InputSystem::BeginFrame clears the per-frame part, polls the sources in order so that they write
 * into the state, then hands a pause request to the world. The writers append to the log before
 * they filter, so Apply can send a logged write through the same method and get the same rules.
 * The static readers look up the current world on every call.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void InputState::PressKey(int code) {
    if (_log != nullptr) {
        _log->push_back(InputWrite{InputWrite::Kind::Down, code, {}, 0, {}});
    }
    // Pressing a held key gives no second down edge. A release later in the frame clears _held but
    // leaves _down set, so a quick tap is still seen.
    if (Valid(code) && !_held[code]) {
        _held[code] = true;
        _down[code] = true;
    }
}

void InputState::ReleaseKey(int code) {
    if (_log != nullptr) {
        _log->push_back(InputWrite{InputWrite::Kind::Up, code, {}, 0, {}});
    }
    // A release without a press before it leaves no up edge.
    if (Valid(code) && _held[code]) {
        _held[code] = false;
        _up[code] = true;
    }
}

void InputState::SetAxis(std::string_view name, float value) {
    value = std::clamp(value, -1.0f, 1.0f);
    if (_log != nullptr) {
        _log->push_back(InputWrite{InputWrite::Kind::Axis, 0, std::string(name), value, {}});
    }
    auto it = _axes.find(name);
    if (it == _axes.end()) {
        // Say 1 is held from the last frame. A first write of 0.2 replaces it because the stamp is
        // old, then -0.7 wins by magnitude, and a following 0.5 is ignored. On equal magnitudes
        // the earlier write stays.
        _axes.emplace(std::string(name), AxisValue{value, _frameStamp});
    } else if (it->second.stamp != _frameStamp || std::fabs(value) > std::fabs(it->second.value)) {
        it->second = AxisValue{value, _frameStamp};
    }
}

void InputState::QueuePointer(const PointerEvent& event) {
    if (_log != nullptr) {
        _log->push_back(InputWrite{InputWrite::Kind::Pointer, 0, {}, 0, event});
    }
    _pointers.push_back(event);
}

void InputState::CancelPointers() {
    if (_log != nullptr) {
        _log->push_back(InputWrite{InputWrite::Kind::CancelPointers, 0, {}, 0, {}});
    }
    _pointersCancelled = true;
}

void InputState::RequestApplicationPause(bool paused) {
    if (_log != nullptr) {
        _log->push_back(InputWrite{InputWrite::Kind::ApplicationPause, paused ? 1 : 0, {}, 0, {}});
    }
    _pauseRequest = paused;
}

void InputState::Capture(InputDevice device, int input) {
    if (_log != nullptr) {
        // The device travels in the value field, 1 for a controller and 0 for the keyboard; Apply
        // decodes it the same way.
        _log->push_back(InputWrite{
            InputWrite::Kind::Capture, input, {}, device == InputDevice::Controller ? 1.0f : 0.0f, {}});
    }
    if (!_captured) {
        _captured = InputCapture{device, input};
    }
}

// Goes through the ordinary writers, so a log that is set while replaying records these writes
// again.
void InputState::Apply(const InputWrite& write) {
    switch (write.kind) {
    case InputWrite::Kind::Down:
        PressKey(write.key);
        break;
    case InputWrite::Kind::Up:
        ReleaseKey(write.key);
        break;
    case InputWrite::Kind::Axis:
        SetAxis(write.axis, write.value);
        break;
    case InputWrite::Kind::Pointer:
        QueuePointer(write.pointer);
        break;
    case InputWrite::Kind::CancelPointers:
        CancelPointers();
        break;
    case InputWrite::Kind::ApplicationPause:
        RequestApplicationPause(write.key != 0);
        break;
    case InputWrite::Kind::Capture:
        Capture(write.value != 0 ? InputDevice::Controller : InputDevice::Keyboard, write.key);
        break;
    case InputWrite::Kind::UiPointer:
        break; // the UI's own queue: whoever replays it hands it there
    }
}

bool InputState::GetKey(int code) const {
    return Valid(code) && _held[code];
}
bool InputState::GetKeyDown(int code) const {
    return Valid(code) && _down[code];
}
bool InputState::AnyDeviceKeyDown() const {
    // Every code but none (0) and the mouse buttons, tested a word at a time.
    static const std::bitset<KeyCode::MaxCode> deviceKeys = [] {
        // Built on the first call and kept. Codes from Mouse0 up to just below JoystickButton0
        // stay out of the mask.
        std::bitset<KeyCode::MaxCode> keys;
        for (int code = 1; code < KeyCode::MaxCode; ++code) {
            keys[code] = code < KeyCode::Mouse0 || code >= KeyCode::JoystickButton0;
        }
        return keys;
    }();
    return (_down & deviceKeys).any();
}

bool InputState::GetKeyUp(int code) const {
    return Valid(code) && _up[code];
}

float InputState::GetAxis(std::string_view name) const {
    auto it = _axes.find(name);
    return it == _axes.end() ? 0.0f : it->second.value;
}

void InputState::BeginFrame() {
    // The new stamp marks every axis value as old without touching it: readers still get the held
    // value, and the first write of the frame replaces it whatever its size.
    ++_frameStamp;
    _down.reset();
    _up.reset();
    _pointers.clear(); // keeps its capacity: no allocation per frame
    _pointersCancelled = false;
    _pauseRequest.reset();
    _captured.reset();
}

// Held keys vanish without an up edge, and axes read 0 until they are written again.
void InputState::Clear() {
    _held.reset();
    _down.reset();
    _up.reset();
    _axes.clear();
    _pointers.clear();
    _pointersCancelled = false;
}

// The position matters: a source can read what earlier ones wrote this frame, and its axis write
// must exceed theirs in magnitude to win.
void InputSystem::InsertSource(size_t position, std::unique_ptr<InputSource> source) {
    _sources.insert(_sources.begin() + static_cast<std::ptrdiff_t>(std::min(position, _sources.size())),
                    std::move(source));
}

void InputSystem::BeginFrame(World& world) {
    // Must come before polling, or it would wipe the edges the sources are about to write.
    _state.BeginFrame();
    const int frame = world.CurrentFrame();
    for (auto& source : _sources) {
        source->Poll(_state, frame);
    }
    // Read after all sources have run, so the last request wins. An empty value means nobody
    // asked, which differs from false, a request to resume.
    if (const std::optional<bool> paused = _state.ApplicationPauseRequest()) {
        world.SetApplicationPaused(*paused);
    }
}

namespace {

// Null when there is no current world or it has no input system; the readers below turn that into
// false or 0.
const InputState* CurrentState() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    const InputSystem* system = world->GetSystem<InputSystem>();
    return system != nullptr ? &system->State() : nullptr;
}

} // namespace

bool Input::GetKey(int code) {
    const InputState* s = CurrentState();
    return s != nullptr && s->GetKey(code);
}

bool Input::GetKeyDown(int code) {
    const InputState* s = CurrentState();
    return s != nullptr && s->GetKeyDown(code);
}

bool Input::GetKeyUp(int code) {
    const InputState* s = CurrentState();
    return s != nullptr && s->GetKeyUp(code);
}

float Input::GetAxis(std::string_view name) {
    const InputState* s = CurrentState();
    return s != nullptr ? s->GetAxis(name) : 0.0f;
}

} // namespace engine
