#pragma once

// The per-animator state behind Animator (internal to the module): parameter values, the layers'
// playing states, the bound bones and property targets, and the scratch buffers sized once.

#include "engine/anim/animated_property.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"

#include <string>
#include <vector>

namespace engine {

class Skeleton;

struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
    float velocity = 0; // of damped floats
};

// A state being played: its normalized time (unwrapped cycles) and what it plays this frame.
struct StateInstance {
    int state = -1;
    double time = 0;
    double previousTime = 0;
    float speed = 1;
    bool mirror = false;
    std::vector<const AnimationClip*> clips; // per motion
    std::vector<float> weights;              // per motion, summing to 1
};

struct LayerRuntime {
    StateInstance current;
    StateInstance previous; // the state being blended out while inTransition
    bool started = false;
    bool inTransition = false;
    float elapsed = 0;
    float duration = 0;
    float weight = 1;
    std::vector<unsigned char> mask; // per bound bone: 1 when this layer writes it
};

struct ClipBinding {
    const AnimationClip* clip = nullptr;
    const AnimationClip::BoneMapping* bones = nullptr; // null while no skeleton is bound: no bone driven
    size_t firstProperty = 0; // where its curves' targets start in the runtime's curveTargets
};

struct PropertyTarget {
    std::string path, component, property;
    Ref<GameObject> object;
    Ref<Component> target; // null for transform channels
    const AnimatedPropertyAccess* access = nullptr;
    int transformChannel = -1; // 0..8: position xyz, scale xyz, euler xyz
    float value = 0;
    float layerValue = 0;
    float layerCovered = 0;
    bool touched = false;
};

struct Animator::Runtime {
    const AnimatorController* controller = nullptr;
    std::vector<ParameterValue> parameters;
    std::vector<const AnimationClip*> overrides; // per slot; null = the controller's clip
    std::vector<LayerRuntime> layers;

    const Skeleton* skeleton = nullptr;
    std::vector<Ref<GameObject>> bones; // per skeleton bone
    std::vector<Quat> rest;
    std::vector<Quat> pose;
    std::vector<Quat> accumulated;
    std::vector<float> covered;
    std::vector<ClipBinding> clipBindings;
    std::vector<PropertyTarget> properties;
    // Per property curve of each bound clip (from its binding's firstProperty on): index of its target.
    // One list for all clips, with room reserved, so binding a clip mid-fight builds no list of its own.
    std::vector<int> curveTargets;
    bool bound = false;

    Vec3 rootDelta{0, 0, 0};
    bool advancing = false;
    AnimatorController* pendingController = nullptr;
    bool controllerPending = false;
    bool rebindPending = false;
    std::vector<std::string> reported;
};

namespace animator_detail {

// Clip time (seconds, unwrapped) of a motion at a state's normalized time.
double MotionTime(const AnimationClip& clip, const AnimatorMotion& motion, double normalizedTime);
// The time to sample: wrapped into the clip when it loops, clamped otherwise.
float SampleTime(const AnimationClip& clip, double unwrapped);
// Seconds one cycle of the state lasts with these weights (0 when it cannot advance).
double CycleSeconds(const AnimatorState& state, const StateInstance& instance);
int HeaviestMotion(const StateInstance& instance);
// Calls `fire` for each event passed when moving from clip time `from` to `to` (unwrapped, either
// direction); `inclusive` also counts an event exactly at `from` (entry).
template <typename Fire>
void ForEachPassedEvent(const AnimationClip& clip, double from, double to, bool inclusive, Fire&& fire);

} // namespace animator_detail

} // namespace engine

#include "engine/anim/private/animator_events.inl"
