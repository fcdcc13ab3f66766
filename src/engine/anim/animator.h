#pragma once

#include "engine/core/component.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AnimationClip;
class AnimatorController;
class Skeleton;
struct AnimationEvent;
struct ClipBinding;
struct ParameterValue;
struct StateInstance;
enum class AnimatorParameterType;

// Plays an AnimatorController on its object: the state machine advances in the world's Animate phase
// (through the AnimationSystem), state behaviours and clip events fire, bone rotations are written
// to the child objects named like the skeleton's bones, generic property curves to their targets, and
// root motion is added to this object's local position (rotated by its local rotation).
//
// Timing rules, per layer and frame:
// - A state is entered at its start offset. Entering fires the events at exactly that clip point (an
//   event at time 0 fires on entry); from the next frame on the state advances by
//   deltaTime * speed * speed parameter and fires the events in (previous, current].
// - A looping clip fires each event once per loop, also when a long frame spans several loops; an event
//   at the clip's end fires at each wrap. A non-looping clip stops at its end and fires nothing more.
// - A negative speed plays backwards and fires events as they are passed backwards; a zero speed stands
//   still and fires nothing after entry. Mirroring does not move events.
// - Transitions are checked after the advance: any-state transitions first, then the state's own in
//   file order; at most one starts per layer and frame, and none while a blend runs. A trigger stays set
//   until a transition that tests it starts. An exit time below 1 on a looping state is met in the
//   frame its loop passes that point; otherwise it is met from the frame the state reaches it on.
// - During a blend only the destination state fires events; the state being left still moves but is
//   silent, and keeps the clip, speed and mirror it had when the blend began.
// - In a blend tree only the motion with the largest weight fires events. Layers of weight 0 above the
//   base layer fire none.
// - Root motion comes from the base layer only.
class Animator : public Behaviour {
    KA_COMPONENT(Animator)
public:
    Animator();
    ~Animator() override;

    void Fields(FieldVisitor& visitor) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    const AnimatorController* GetController() const { return _controller; }
    // Restarts from the default states with default parameters and no overrides.
    void SetController(AnimatorController* controller);

    // Parameters. An unknown name or a wrong type logs one error line per name and does nothing.
    void SetFloat(const std::string& name, float value);
    // Moves towards `value` with critically damped smoothing over about `dampTime` seconds; call once
    // per frame with that frame's delta.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    int LayerCount() const;
    // -1 when absent.
    int GetLayerIndex(const std::string& name) const;
    float GetLayerWeight(int layer) const;
    // The base layer always weighs 1.
    void SetLayerWeight(int layer, float weight);

    // The override layer: the clip a slot plays on this animator (null restores the controller's).
    // The state playing the slot switches at once; a state being blended out keeps its clip.
    bool SetOverrideClip(const std::string& slot, const AnimationClip* clip);
    const AnimationClip* GetClip(const std::string& slot) const;
    void ClearOverrideClips();

    std::string_view CurrentStateName(int layer = 0) const;
    bool IsInState(int layer, std::string_view name) const { return CurrentStateName(layer) == name; }
    // Cycles played by the current state since it was entered.
    double NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    bool ApplyRootMotion() const { return _applyRootMotion; }
    void SetApplyRootMotion(bool apply) { _applyRootMotion = apply; }
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    bool UsesUnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

    // One animation step of `deltaTime` scaled seconds (the AnimationSystem calls it; the animator's
    // speed is applied here).
    void Advance(float deltaTime);
    // Finds the bones and property targets again, after the model's children changed.
    void Rebind();

    struct Runtime;

private:
    Runtime& EnsureRuntime() const;
    // The value of parameter `name` when it exists with an accepted type; otherwise null and one log line.
    ParameterValue* FindParameter(const std::string& name, AnimatorParameterType accept,
                                  AnimatorParameterType alsoAccept) const;
    void AdvanceLayer(int layer, float deltaTime);
    void EnterState(int layer, int state, float offset);
    bool EvaluateTransitions(int layer);
    void FinishTransition(int layer);
    void RefreshInstance(int layer, bool current);
    void FireEntryEvents(int layer);
    void DispatchEvent(const AnimationEvent& event, const AnimationClip& clip);
    void CallBehaviours(int layer, int state, double normalizedTime, bool enter);
    // The pose of this frame, in steps: bind the clips (once), read the animated properties' current
    // values, blend each layer over the ones below, then write bones, properties and root motion.
    void EvaluatePose();
    void BindClipsBeforeFirstPose();
    void ReadAnimatedProperties();
    void BlendLayer(size_t layerIndex);
    void AccumulateState(size_t layerIndex, const StateInstance& instance, float weight);
    void WritePose();
    void Bind();
    void BindBones(const Skeleton* skeleton);
    ClipBinding& BindingFor(const AnimationClip& clip);

    void ReportOnce(const std::string& key, const std::string& message) const;

    AnimatorController* _controller = nullptr;
    bool _applyRootMotion = true;
    float _speed = 1;
    bool _unscaledTime = false;
    mutable std::unique_ptr<Runtime> _runtime;
};

} // namespace engine
