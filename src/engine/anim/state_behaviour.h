#pragma once

#include "engine/core/fields.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Animator;

// What a state behaviour is told about the state it is attached to.
struct AnimatorStateInfo {
    std::string_view name;
    int layer = 0;
    double normalizedTime = 0; // cycles since the state was entered (1 = one full play)
};

// Code attached to a controller state by type name, with fields from the controller file. One
// instance is created per state when the controller loads and is shared by every animator that uses
// the controller, so a behaviour keeps no per-animator state: it reaches what it needs through the
// animator it is handed.
//
// Timing: OnStateEnter runs in the frame a transition towards the state starts (or the frame the
// animator first enters its default state); OnStateExit runs in the frame the transition away from the
// state finishes. The destination's enter therefore always runs before the source's exit, also for a
// transition of zero duration, where both run in the same frame.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void Fields(FieldVisitor& visitor) { (void)visitor; }
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {
        (void)animator, (void)state;
    }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) {
        (void)animator, (void)state;
    }
};

// Behaviour types that controller files may name.
class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;
    static void Register(const std::string& typeName, Factory factory);
    // Null for an unknown type name.
    static std::unique_ptr<StateBehaviour> Create(std::string_view typeName);
};

template <typename T> void RegisterStateBehaviour(const std::string& typeName) {
    StateBehaviourRegistry::Register(typeName,
                                     [] { return std::unique_ptr<StateBehaviour>(std::make_unique<T>()); });
}

} // namespace engine
