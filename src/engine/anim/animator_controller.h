#pragma once

#include "engine/core/asset.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;
class Skeleton;
class StateBehaviour;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = 0; // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;              // normalized time of the source state
    float duration = 0;              // blend length in seconds
    float offset = 0;                // normalized start time of the destination
    bool canTransitionToSelf = true; // any-state transitions only
};

// One motion of a state: a clip slot, with the 1D blend tree's threshold and a playback speed
// (negative plays the clip backwards).
struct AnimatorMotion {
    int slot = 0;
    float threshold = 0;
    float speed = 1;
};

struct AnimatorState {
    std::string name;
    std::vector<AnimatorMotion> motions; // one for a clip state; thresholds ascending for a blend tree
    int blendParameter = -1;             // float parameter of a blend tree
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying `speed`
    int mirrorParameter = -1; // bool parameter: play the clips mirrored
    bool mirror = false;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::unique_ptr<StateBehaviour>> behaviours;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;
    // Names of the controller skeleton's bones this layer writes; empty = every bone.
    std::vector<std::string> mask;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
};

// A named placeholder clip; animators may replace it at run time (the override layer).
struct AnimatorSlot {
    std::string name;
    const AnimationClip* clip = nullptr; // may be empty until overridden
};

// A state machine asset (kind "AnimatorController"), shared read-only by every animator using it.
//   {"kind": "AnimatorController", "skeleton": "Path" (needed for masks),
//    "parameters": [{"name", "type": "float"|"int"|"bool"|"trigger", "default"}],
//    "slots": [{"name", "clip": "Path" or null}],
//    "layers": [{"name", "weight", "mask": ["Bone", ...], "defaultState",
//                "states": [{"name", "slot" | "blendTree": {"parameter", "motions": [{"slot", "threshold",
//                            "speed"}]}, "speed", "speedParameter", "mirror", "mirrorParameter",
//                            "behaviours": [{"type", "fields"}], "transitions": [transition]}],
//                "anyState": [transition]}]}
//   transition: {"to", "conditions": [{"parameter", "mode": "if"|"ifNot"|"greater"|"less"|"equals"|
//                "notEqual", "threshold"}], "exitTime", "duration", "offset", "canTransitionToSelf"}
class AnimatorController : public Asset {
    KA_ASSET(AnimatorController)
public:
    struct Data {
        const Skeleton* skeleton = nullptr;
        std::vector<AnimatorParameter> parameters;
        std::vector<AnimatorSlot> slots;
        std::vector<AnimatorLayer> layers;
    };
    explicit AnimatorController(Data data);
    ~AnimatorController() override;

    const Skeleton* GetSkeleton() const { return _data.skeleton; }
    const std::vector<AnimatorParameter>& Parameters() const { return _data.parameters; }
    const std::vector<AnimatorSlot>& Slots() const { return _data.slots; }
    const std::vector<AnimatorLayer>& Layers() const { return _data.layers; }
    // -1 when absent.
    int ParameterIndex(std::string_view name) const;
    int SlotIndex(std::string_view name) const;
    int LayerIndex(std::string_view name) const;
    int StateIndex(int layer, std::string_view name) const;
    // The most motions any state has (animators size their buffers once).
    int MaxMotionsPerState() const { return _maxMotions; }

private:
    Data _data;
    // Looked up by string_view without building a string: long names would allocate on every call.
    std::map<std::string, int, std::less<>> _parameterIndex;
    std::map<std::string, int, std::less<>> _slotIndex;
    int _maxMotions = 1;
};

} // namespace engine
