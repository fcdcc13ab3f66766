/*
 * Gives game code control over an animator: its parameters, layer weights, override clips and
 * queries about the current state. These live in a Runtime built on first use by EnsureRuntime.
 * Its parameter, slot and layer lists follow the controller's index for index, so a name is looked
 * up in the controller and the result indexes the runtime; a different controller therefore means
 * a new Runtime. Enabling adds the animator to the world's AnimationSystem and resets the
 * parameters and layer states of an existing Runtime, and disabling takes the animator out again.
 */
#include "engine/anim/animator.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/private/animator_runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animator::Animator() = default;
// Defined here, where Runtime is a complete type, because deleting it needs the full definition.
Animator::~Animator() = default;

void Animator::Fields(FieldVisitor& visitor) {
    visitor.Field("_controller", _controller);
    visitor.Field("_applyRootMotion", _applyRootMotion);
    visitor.Field("_speed", _speed);
    visitor.Field("_unscaledTime", _unscaledTime);
}

void Animator::Start() {
    EnsureRuntime();
}

void Animator::OnEnable() {
    if (AnimationSystem* system = GetWorld().GetSystem<AnimationSystem>()) {
        system->Add(*this);
    } else {
        ReportOnce("#system",
                   "Animator on '" + gameObject().Path() +
                       "': the world has no AnimationSystem (InstallAnimation), nothing will animate");
    }
    // A pooled object comes back from its default states, as if new.
    if (_runtime) {
        for (LayerRuntime& layer : _runtime->layers) {
            layer.started = false;
            layer.inTransition = false;
        }
        // Defaults come from the runtime's own controller, the one its parameter list was built
        // from, so the indices match; with no controller the loop does not run. The final 0 clears
        // the damping velocity.
        for (size_t i = 0; _runtime->controller && i < _runtime->parameters.size(); ++i) {
            const AnimatorParameter& p = _runtime->controller->Parameters()[i];
            _runtime->parameters[i] = {p.defaultFloat, p.defaultInt, p.defaultBool, 0};
        }
    }
}

void Animator::OnDisable() {
    if (AnimationSystem* system = GetWorld().GetSystem<AnimationSystem>()) {
        system->Remove(*this);
    }
}

void Animator::ReportOnce(const std::string& key, const std::string& message) const {
    Runtime& r = EnsureRuntime();
    if (std::find(r.reported.begin(), r.reported.end(), key) != r.reported.end()) {
        return;
    }
    r.reported.push_back(key);
    Log::Error(message);
}

// Builds the runtime on first use and again whenever _controller has changed since, so its callers
// can rely on lists of the right size. A rebuild drops parameter values, weights and overrides,
// and leaves references into the old runtime dangling.
Animator::Runtime& Animator::EnsureRuntime() const {
    if (_runtime && _runtime->controller == _controller) {
        return *_runtime;
    }
    auto runtime = std::make_unique<Runtime>();
    if (_runtime) {
        // Keys already reported move along, so this rebuild does not repeat old messages.
        runtime->reported = std::move(_runtime->reported);
    }
    runtime->controller = _controller;
    if (_controller != nullptr) {
        const AnimatorController& c = *_controller;
        for (const AnimatorParameter& p : c.Parameters()) {
            runtime->parameters.push_back({p.defaultFloat, p.defaultInt, p.defaultBool, 0});
        }
        runtime->overrides.assign(c.Slots().size(), nullptr);
        runtime->layers.resize(c.Layers().size());
        const size_t motions = static_cast<size_t>(c.MaxMotionsPerState());
        for (size_t i = 0; i < runtime->layers.size(); ++i) {
            LayerRuntime& layer = runtime->layers[i];
            // The base layer starts at full weight, whatever default the controller gives it.
            layer.weight = i == 0 ? 1.0f : c.Layers()[i].defaultWeight;
            for (StateInstance* instance : {&layer.current, &layer.previous}) {
                // Room for the largest state up front means that filling these lists up to that
                // size does not reallocate.
                instance->clips.reserve(motions);
                instance->weights.reserve(motions);
            }
        }
    }
    _runtime = std::move(runtime);
    return *_runtime;
}

void Animator::SetController(AnimatorController* controller) {
    if (_runtime && _runtime->advancing) {
        // Swapping the state machine under a running step would pull the states from under it.
        _runtime->pendingController = controller;
        _runtime->controllerPending = true;
        return;
    }
    _controller = controller;
    // Dropping the old runtime restarts everything, even when the same controller is set again:
    // parameters, weights, overrides and reported keys all begin afresh.
    _runtime.reset();
    EnsureRuntime();
}

namespace {
const char* ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}
} // namespace

// Finds the value for a name, or reports the problem and returns null. The second type lets one
// getter accept two kinds; callers that want a single type pass it twice. The prefixes ? and !
// keep an unknown name and a wrong type as separate reports. The pointer is good only until the
// runtime is rebuilt.
ParameterValue* Animator::FindParameter(const std::string& name, AnimatorParameterType accept,
                                        AnimatorParameterType alsoAccept) const {
    Runtime& r = EnsureRuntime();
    const int index = r.controller ? r.controller->ParameterIndex(name) : -1;
    if (index < 0) {
        ReportOnce("?" + name, "Animator on '" + gameObject().Path() + "': no parameter '" + name + "'");
        return nullptr;
    }
    const AnimatorParameterType type = r.controller->Parameters()[static_cast<size_t>(index)].type;
    if (type != accept && type != alsoAccept) {
        ReportOnce("!" + name, "Animator on '" + gameObject().Path() + "': parameter '" + name + "' is a " +
                                   ParameterTypeName(type) + ", not a " + ParameterTypeName(accept));
        return nullptr;
    }
    return &r.parameters[static_cast<size_t>(index)];
}

void Animator::SetFloat(const std::string& name, float value) {
    if (ParameterValue* p = FindParameter(name, AnimatorParameterType::Float, AnimatorParameterType::Float)) {
        p->f = value;
        // A direct set also stops any damping in progress, so a later damped call starts from
        // rest.
        p->velocity = 0;
    }
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    ParameterValue* p = FindParameter(name, AnimatorParameterType::Float, AnimatorParameterType::Float);
    if (p == nullptr) {
        return;
    }
    // Without a damp time the value jumps to the target. With a damp time but no elapsed time,
    // value and velocity stay as they are.
    if (dampTime <= 0 || deltaTime <= 0) {
        if (dampTime <= 0) {
            p->f = value;
            p->velocity = 0;
        }
        return;
    }
    // Critically damped spring (the usual SmoothDamp): no overshoot, settles in about dampTime.
    const float omega = 2.0f / dampTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = p->f - value;
    const float temp = (p->velocity + omega * change) * deltaTime;
    p->velocity = (p->velocity - omega * temp) * decay;
    float result = value + (change + temp) * decay;
    // Equal answers mean the step passed the target: rising from 0 to 1 with a result of 1.02
    // gives true and true, so the value snaps to 1. Falling from 1 to 0 with a result of 0.2 gives
    // false and true, so the result stands.
    if ((value - p->f > 0) == (result > value)) {
        result = value;
        p->velocity = 0;
    }
    p->f = result;
}

float Animator::GetFloat(const std::string& name) const {
    const ParameterValue* p = FindParameter(name, AnimatorParameterType::Float, AnimatorParameterType::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (ParameterValue* p = FindParameter(name, AnimatorParameterType::Bool, AnimatorParameterType::Bool)) {
        p->b = value;
    }
}

bool Animator::GetBool(const std::string& name) const {
    // Triggers can be read here as well, since they use the same flag; reading does not clear one.
    const ParameterValue* p =
        FindParameter(name, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
    return p && p->b;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (ParameterValue* p = FindParameter(name, AnimatorParameterType::Int, AnimatorParameterType::Int)) {
        p->i = value;
    }
}

int Animator::GetInteger(const std::string& name) const {
    const ParameterValue* p = FindParameter(name, AnimatorParameterType::Int, AnimatorParameterType::Int);
    return p ? p->i : 0;
}

void Animator::SetTrigger(const std::string& name) {
    if (ParameterValue* p =
            FindParameter(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger)) {
        p->b = true;
    }
}

void Animator::ResetTrigger(const std::string& name) {
    if (ParameterValue* p =
            FindParameter(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger)) {
        p->b = false;
    }
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const ParameterValue* p =
        FindParameter(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger);
    return p && p->b;
}

int Animator::LayerCount() const {
    return static_cast<int>(EnsureRuntime().layers.size());
}

int Animator::GetLayerIndex(const std::string& name) const {
    return _controller ? _controller->LayerIndex(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    const Runtime& r = EnsureRuntime();
    return layer >= 0 && layer < static_cast<int>(r.layers.size())
               ? r.layers[static_cast<size_t>(layer)].weight
               : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    Runtime& r = EnsureRuntime();
    // Layer 0 keeps its weight of 1, and a call for it is ignored without a report.
    if (layer <= 0 || layer >= static_cast<int>(r.layers.size()) || !std::isfinite(weight)) {
        if (layer != 0) {
            ReportOnce("#layer" + std::to_string(layer),
                       "Animator on '" + gameObject().Path() + "': no layer " + std::to_string(layer));
        }
        return;
    }
    r.layers[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

bool Animator::SetOverrideClip(const std::string& slot, const AnimationClip* clip) {
    Runtime& r = EnsureRuntime();
    const int index = r.controller ? r.controller->SlotIndex(slot) : -1;
    if (index < 0) {
        ReportOnce("#slot" + slot, "Animator on '" + gameObject().Path() + "': no clip slot '" + slot + "'");
        return false;
    }
    // Storing null removes the override, as GetClip then falls back to the controller's clip.
    r.overrides[static_cast<size_t>(index)] = clip;
    return true;
}

const AnimationClip* Animator::GetClip(const std::string& slot) const {
    const Runtime& r = EnsureRuntime();
    const int index = r.controller ? r.controller->SlotIndex(slot) : -1;
    if (index < 0) {
        return nullptr;
    }
    const AnimationClip* clip = r.overrides[static_cast<size_t>(index)];
    return clip ? clip : r.controller->Slots()[static_cast<size_t>(index)].clip;
}

void Animator::ClearOverrideClips() {
    Runtime& r = EnsureRuntime();
    std::fill(r.overrides.begin(), r.overrides.end(), nullptr);
}

std::string_view Animator::CurrentStateName(int layer) const {
    const Runtime& r = EnsureRuntime();
    // A negative state index means the layer has no current state; this test also keeps it from
    // being used as an array index below.
    if (layer < 0 || layer >= static_cast<int>(r.layers.size()) ||
        r.layers[static_cast<size_t>(layer)].current.state < 0) {
        return {};
    }
    const LayerRuntime& l = r.layers[static_cast<size_t>(layer)];
    return r.controller->Layers()[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(l.current.state)]
        .name;
}

double Animator::NormalizedTime(int layer) const {
    const Runtime& r = EnsureRuntime();
    return layer >= 0 && layer < static_cast<int>(r.layers.size())
               ? r.layers[static_cast<size_t>(layer)].current.time
               : 0.0;
}

bool Animator::IsInTransition(int layer) const {
    const Runtime& r = EnsureRuntime();
    return layer >= 0 && layer < static_cast<int>(r.layers.size()) &&
           r.layers[static_cast<size_t>(layer)].inTransition;
}

} // namespace engine
