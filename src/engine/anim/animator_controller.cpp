/*
 * Takes over the loaded state machine data and answers lookups from names to indices, with -1 for
 * a name it does not have. Parameters and slots are indexed in maps built once by the constructor,
 * while layers and states are found by scanning. The data is not changed after construction, so
 * the indices stay valid for the controller's lifetime.
 */
#include "engine/anim/animator_controller.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/state_behaviour.h"

#include <algorithm>

namespace engine {

AnimatorController::AnimatorController(Data data) : _data(std::move(data)) {
    for (size_t i = 0; i < _data.parameters.size(); ++i) {
        // emplace keeps the entry already there, so of two parameters with the same name the first
        // one is found.
        _parameterIndex.emplace(_data.parameters[i].name, static_cast<int>(i));
    }
    for (size_t i = 0; i < _data.slots.size(); ++i) {
        _slotIndex.emplace(_data.slots[i].name, static_cast<int>(i));
    }
    for (const AnimatorLayer& layer : _data.layers) {
        for (const AnimatorState& state : layer.states) {
            _maxMotions = std::max(_maxMotions, static_cast<int>(state.motions.size()));
        }
    }
}

// Defined here because destroying the states' behaviours needs the complete StateBehaviour type,
// which the header only declares.
AnimatorController::~AnimatorController() = default;

int AnimatorController::ParameterIndex(std::string_view name) const {
    auto it = _parameterIndex.find(name);
    return it == _parameterIndex.end() ? -1 : it->second;
}

int AnimatorController::SlotIndex(std::string_view name) const {
    auto it = _slotIndex.find(name);
    return it == _slotIndex.end() ? -1 : it->second;
}

int AnimatorController::LayerIndex(std::string_view name) const {
    for (size_t i = 0; i < _data.layers.size(); ++i) {
        if (_data.layers[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::StateIndex(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(_data.layers.size())) {
        return -1;
    }
    const auto& states = _data.layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace engine
