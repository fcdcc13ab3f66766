#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void InputState::PressKey(int code) {
    if (Valid(code) && !_held[code]) {
        _held[code] = true;
        _down[code] = true;
    }
}

void InputState::ReleaseKey(int code) {
    if (Valid(code) && _held[code]) {
        _held[code] = false;
        _up[code] = true;
    }
}

void InputState::SetAxis(std::string_view name, float value) {
    value = std::clamp(value, -1.0f, 1.0f);
    auto it = _axes.find(name);
    if (it == _axes.end()) {
        _axes.emplace(std::string(name), AxisValue{value, _frameStamp});
    } else if (it->second.stamp != _frameStamp || std::fabs(value) > std::fabs(it->second.value)) {
        it->second = AxisValue{value, _frameStamp};
    }
}

bool InputState::GetKey(int code) const {
    return Valid(code) && _held[code];
}
bool InputState::GetKeyDown(int code) const {
    return Valid(code) && _down[code];
}
bool InputState::AnyDeviceKeyDown() const {
    for (int code = 1; code < KeyCode::MaxCode; ++code) {
        const bool mouse = code >= KeyCode::Mouse0 && code < KeyCode::JoystickButton0;
        if (_down[code] && !mouse) {
            return true;
        }
    }
    return false;
}

bool InputState::GetKeyUp(int code) const {
    return Valid(code) && _up[code];
}

float InputState::GetAxis(std::string_view name) const {
    auto it = _axes.find(name);
    return it == _axes.end() ? 0.0f : it->second.value;
}

void InputState::BeginFrame() {
    ++_frameStamp;
    _down.reset();
    _up.reset();
    _pointers.clear(); // keeps its capacity: no allocation per frame
    _pointersCancelled = false;
    _pauseRequest.reset();
}

void InputState::Clear() {
    _held.reset();
    _down.reset();
    _up.reset();
    _axes.clear();
    _pointers.clear();
    _pointersCancelled = false;
}

void InputSystem::BeginFrame(World& world) {
    _state.BeginFrame();
    const int frame = world.CurrentFrame();
    for (auto& source : _sources) {
        source->Poll(_state, frame);
    }
    if (const std::optional<bool> paused = _state.ApplicationPauseRequest()) {
        world.SetApplicationPaused(*paused);
    }
}

namespace {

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
