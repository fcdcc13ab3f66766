// The state machine half of Animator: advancing states, transitions, behaviours and clip events.
// The timing rules are listed on the class.

#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animator.h"
#include "engine/anim/private/animator_runtime.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/log.h"

#include <cmath>

namespace engine {

namespace animator_detail {

// Turns a state's normalized time into seconds on the clip, without wrapping. Only the sign of the
// motion's speed counts here; its size is already in CycleSeconds. On a 2 second clip, 0.25 gives
// 0.5 forwards and 1.5 backwards, and 2.25 gives 4.5 forwards, so the loop number is kept for
// finding passed events.
double MotionTime(const AnimationClip& clip, const AnimatorMotion& motion, double normalizedTime) {
    const double phase = motion.speed >= 0 ? normalizedTime : 1.0 - normalizedTime;
    return phase * clip.Length();
}

float SampleTime(const AnimationClip& clip, double unwrapped) {
    const double length = clip.Length();
    if (clip.Loop()) {
        // floor rather than fmod, so that times below zero wrap too: with a length of 2, 4.5
        // becomes 0.5 and -0.5 becomes 1.5.
        return static_cast<float>(unwrapped - std::floor(unwrapped / length) * length);
    }
    return static_cast<float>(std::clamp(unwrapped, 0.0, length));
}

// Seconds one normalized cycle takes: the motions' durations averaged by weight, which keeps
// blended motions in step. A 2 second clip at speed 1 with weight 0.25 and a 1 second clip at
// speed -2 with weight 0.75 give 0.5 + 0.375 = 0.875. The result is 0 when no weighted motion has
// a speed, and the state then stands still.
double CycleSeconds(const AnimatorState& state, const StateInstance& instance) {
    double seconds = 0;
    for (size_t m = 0; m < state.motions.size(); ++m) {
        const float speed = std::fabs(state.motions[m].speed);
        if (speed > 0 && instance.weights[m] > 0) {
            // An empty slot still lasts a second, so exit times keep working before a clip is set.
            const double length = instance.clips[m] ? instance.clips[m]->Length() : 1.0;
            seconds += instance.weights[m] * length / speed;
        }
    }
    return seconds;
}

int HeaviestMotion(const StateInstance& instance) {
    int best = 0;
    for (size_t m = 1; m < instance.weights.size(); ++m) {
        // Strictly greater, so on a tie the earlier motion stays the one that fires events.
        if (instance.weights[m] > instance.weights[static_cast<size_t>(best)]) {
            best = static_cast<int>(m);
        }
    }
    return best;
}

} // namespace animator_detail

using namespace animator_detail;

void Animator::Advance(float deltaTime) {
    Runtime& r = EnsureRuntime();
    if (r.controller == nullptr) {
        return;
    }
    deltaTime *= _speed;
    // An infinite or NaN step would stay in the state times for good, so the whole step is
    // dropped.
    if (!std::isfinite(deltaTime)) {
        return;
    }
    if (!r.bound || r.rebindPending) {
        Bind();
    }
    r.advancing = true;
    r.rootDelta = Vec3(0);
    for (int layer = 0; layer < static_cast<int>(r.layers.size()); ++layer) {
        AdvanceLayer(layer, deltaTime);
    }
    EvaluatePose();
    r.advancing = false;
    // A controller change asked for during the step is applied only now, because the layers and
    // the pose code hold references into the current controller. Both flags are cleared before the
    // call.
    if (r.controllerPending) {
        r.controllerPending = false;
        SetController(r.pendingController);
    }
}

// Resolves clips, weights, speed and mirror from the present overrides and parameters. Running it
// on the current state each frame is what lets their changes take effect; leaving the previous
// state out is what freezes it during a blend.
void Animator::RefreshInstance(int layer, bool current) {
    Runtime& r = *_runtime;
    LayerRuntime& l = r.layers[static_cast<size_t>(layer)];
    StateInstance& instance = current ? l.current : l.previous;
    const AnimatorState& state =
        r.controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(instance.state)];
    const size_t count = state.motions.size();
    instance.clips.resize(count);
    instance.weights.resize(count);
    for (size_t m = 0; m < count; ++m) {
        const int slot = state.motions[m].slot;
        const AnimationClip* clip = r.overrides[static_cast<size_t>(slot)];
        // The result may still be null, when neither the override nor the controller's slot has a
        // clip.
        instance.clips[m] = clip ? clip : r.controller->Slots()[static_cast<size_t>(slot)].clip;
        instance.weights[m] = 0;
    }
    // A clip state has no blend parameter (the index is -1), so it must not reach the lookup
    // below.
    if (count == 1) {
        instance.weights[0] = 1;
    } else {
        // 1D blend: the two motions around the parameter share the weight; outside the range the end one.
        const float value = r.parameters[static_cast<size_t>(state.blendParameter)].f;
        if (value <= state.motions.front().threshold) {
            instance.weights.front() = 1;
        } else if (value >= state.motions.back().threshold) {
            instance.weights.back() = 1;
        } else {
            for (size_t m = 0; m + 1 < count; ++m) {
                const float lo = state.motions[m].threshold, hi = state.motions[m + 1].threshold;
                if (value >= lo && value <= hi) {
                    // With thresholds 0, 2 and 6 and a value of 3, t is 0.25 and the last two
                    // motions get 0.75 and 0.25. Equal neighbouring thresholds do not divide by
                    // zero here: the pair before them ends at the same value and is taken first.
                    const float t = (value - lo) / (hi - lo);
                    instance.weights[m] = 1 - t;
                    instance.weights[m + 1] = t;
                    break;
                }
            }
        }
    }
    instance.speed = state.speed;
    if (state.speedParameter >= 0) {
        instance.speed *= r.parameters[static_cast<size_t>(state.speedParameter)].f;
    }
    instance.mirror = state.mirror;
    // The parameter flips the state's own setting, so a mirrored state with the parameter set
    // plays unmirrored.
    if (state.mirrorParameter >= 0 && r.parameters[static_cast<size_t>(state.mirrorParameter)].b) {
        instance.mirror = !instance.mirror;
    }
}

void Animator::AdvanceLayer(int layer, float deltaTime) {
    Runtime& r = *_runtime;
    LayerRuntime& l = r.layers[static_cast<size_t>(layer)];
    const AnimatorLayer& data = r.controller->Layers()[static_cast<size_t>(layer)];
    // The first step only enters the default state and adds no time, but a transition that is
    // already met may start at once.
    if (!l.started) {
        l.started = true;
        l.inTransition = false;
        l.current.state = -1;
        EnterState(layer, data.defaultState, 0);
        EvaluateTransitions(layer);
        return;
    }
    const auto advance = [&](StateInstance& instance) {
        const double seconds = CycleSeconds(data.states[static_cast<size_t>(instance.state)], instance);
        // Updated even when the time stands still, so the range of passed events becomes empty
        // instead of repeating the last one. A step of 0.5 seconds at speed 1 on a 2 second cycle
        // adds 0.25.
        instance.previousTime = instance.time;
        if (seconds > 0) {
            instance.time += deltaTime * instance.speed / seconds;
        }
    };
    if (l.inTransition) {
        advance(l.previous); // frozen: keeps the clips, speed and mirror it had when the blend began
    }
    // Must come before the advance, so that this frame's speed and blend weights decide how far
    // the state moves.
    RefreshInstance(layer, true);
    advance(l.current);
    if (layer == 0 || l.weight > 0) {
        const StateInstance& instance = l.current;
        const int motion = HeaviestMotion(instance);
        if (const AnimationClip* clip = instance.clips[static_cast<size_t>(motion)]) {
            const AnimatorMotion& m =
                data.states[static_cast<size_t>(instance.state)].motions[static_cast<size_t>(motion)];
            // The start is excluded (false), as the frame before or the entry has already fired
            // it. For a motion played backwards the range runs from high to low.
            ForEachPassedEvent(*clip, MotionTime(*clip, m, instance.previousTime),
                               MotionTime(*clip, m, instance.time), false,
                               [&](const AnimationEvent& event) { DispatchEvent(event, *clip); });
        }
    }
    if (l.inTransition) {
        // The absolute value lets a blend finish when the animator's speed is negative. State
        // speeds do not affect the blend's length.
        l.elapsed += std::fabs(deltaTime);
        if (l.elapsed >= l.duration) {
            FinishTransition(layer);
        }
    }
    // Tested again rather than joined with an else: a blend that ended just above lets the next
    // transition start in the same frame.
    if (!l.inTransition) {
        EvaluateTransitions(layer);
    }
}

// Overwrites l.current, so a caller that still needs the state being left must move it to
// l.previous first. Behaviours are told before the entry events fire.
void Animator::EnterState(int layer, int state, float offset) {
    Runtime& r = *_runtime;
    LayerRuntime& l = r.layers[static_cast<size_t>(layer)];
    l.current.state = state;
    l.current.time = l.current.previousTime = offset;
    RefreshInstance(layer, true);
    CallBehaviours(layer, state, offset, true);
    FireEntryEvents(layer);
}

void Animator::FireEntryEvents(int layer) {
    Runtime& r = *_runtime;
    LayerRuntime& l = r.layers[static_cast<size_t>(layer)];
    if (layer != 0 && l.weight <= 0) {
        return;
    }
    // The behaviours may have moved the layer on (a nested SetController is deferred, states are not).
    const StateInstance& instance = l.current;
    const int motion = HeaviestMotion(instance);
    if (const AnimationClip* clip = instance.clips[static_cast<size_t>(motion)]) {
        const AnimatorMotion& m = r.controller->Layers()[static_cast<size_t>(layer)]
                                      .states[static_cast<size_t>(instance.state)]
                                      .motions[static_cast<size_t>(motion)];
        const double at = MotionTime(*clip, m, instance.time);
        // Start and end are the same point and the start is included (true), so only events
        // exactly there fire: an offset of 0.5 on a 2 second clip fires those at 1.0.
        ForEachPassedEvent(*clip, at, at, true,
                           [&](const AnimationEvent& event) { DispatchEvent(event, *clip); });
    }
}

// OnStateExit comes when the blend ends, long after the destination's OnStateEnter, and reports
// the time the old state reached while fading out.
void Animator::FinishTransition(int layer) {
    LayerRuntime& l = _runtime->layers[static_cast<size_t>(layer)];
    l.inTransition = false;
    CallBehaviours(layer, l.previous.state, l.previous.time, false);
}

// One pass over the transitions in the order the controller ranks them.
// NOLINTNEXTLINE(readability-function-size)
bool Animator::EvaluateTransitions(int layer) {
    Runtime& r = *_runtime;
    LayerRuntime& l = r.layers[static_cast<size_t>(layer)];
    const AnimatorLayer& data = r.controller->Layers()[static_cast<size_t>(layer)];
    const StateInstance& current = l.current;
    const AnimatorState& state = data.states[static_cast<size_t>(current.state)];

    // The conditions are joined by and; an empty list holds, leaving the exit time alone to
    // decide.
    const auto conditionsHold = [&](const AnimatorTransition& t) {
        for (const AnimatorCondition& c : t.conditions) {
            const ParameterValue& p = r.parameters[static_cast<size_t>(c.parameter)];
            const bool isInt = r.controller->Parameters()[static_cast<size_t>(c.parameter)].type ==
                               AnimatorParameterType::Int;
            const float number = isInt ? static_cast<float>(p.i) : p.f;
            bool holds = false;
            switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is cut to a whole number, so 2.9 compares as 2.
                holds = p.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                holds = p.i != static_cast<int>(c.threshold);
                break;
            }
            if (!holds) {
                return false;
            }
        }
        return true;
    };
    // For a looping clip, floor rises when the exit point is crossed: with exit time 0.75, going
    // from 1.7 to 1.8 lifts it from 0 to 1, while 1.8 to 1.9 leaves it at 1. If the conditions
    // fail in that frame, the transition waits for the next loop. In the other case the test stays
    // true once reached, so conditions may follow later.
    const auto exitTimeMet = [&](const AnimatorTransition& t) {
        if (!t.hasExitTime) {
            return true;
        }
        const AnimationClip* clip = current.clips[static_cast<size_t>(HeaviestMotion(current))];
        if (clip != nullptr && clip->Loop() && t.exitTime < 1) {
            // Met once per loop, in the frame that loop passes the exit point.
            return current.time > current.previousTime &&
                   std::floor(current.time - t.exitTime) > std::floor(current.previousTime - t.exitTime);
        }
        return current.time >= t.exitTime;
    };
    const AnimatorTransition* chosen = nullptr;
    for (const AnimatorTransition& t : data.anyStateTransitions) {
        // Without the self test, an any-state transition whose conditions stay true could keep
        // restarting its own destination.
        if ((t.canTransitionToSelf || t.destination != current.state) && exitTimeMet(t) &&
            conditionsHold(t)) {
            chosen = &t;
            break;
        }
    }
    for (size_t i = 0; chosen == nullptr && i < state.transitions.size(); ++i) {
        const AnimatorTransition& t = state.transitions[i];
        if (exitTimeMet(t) && conditionsHold(t)) {
            chosen = &t;
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    // Only the chosen transition uses up its triggers. This comes before EnterState, so a trigger
    // set again by a behaviour or event on entry is kept.
    for (const AnimatorCondition& c : chosen->conditions) {
        if (r.controller->Parameters()[static_cast<size_t>(c.parameter)].type ==
            AnimatorParameterType::Trigger) {
            r.parameters[static_cast<size_t>(c.parameter)].b = false;
        }
    }
    // The source keeps playing (frozen) underneath while the destination fades in.
    std::swap(l.previous, l.current);
    l.inTransition = chosen->duration > 0;
    l.elapsed = 0;
    l.duration = chosen->duration;
    EnterState(layer, chosen->destination, chosen->offset);
    // With a duration of 0 no blend will end later, so the exit is reported here, still after the
    // destination's entry.
    if (!l.inTransition) {
        CallBehaviours(layer, l.previous.state, l.previous.time, false);
    }
    return true;
}

// The behaviours belong to the controller, which several animators may share, so each call passes
// the animator it concerns.
void Animator::CallBehaviours(int layer, int state, double normalizedTime, bool enter) {
    const AnimatorState& data =
        _runtime->controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    const AnimatorStateInfo info{data.name, layer, normalizedTime};
    for (const auto& behaviour : data.behaviours) {
        if (enter) {
            behaviour->OnStateEnter(*this, info);
        } else {
            behaviour->OnStateExit(*this, info);
        }
    }
}

void Animator::DispatchEvent(const AnimationEvent& event, const AnimationClip& clip) {
    bool received = false;
    // Index loop: a handler may add components to the object.
    const auto& components = gameObject().Components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(components[i].get())) {
            // The call stands left of the ||, so receivers after the first one that accepts are
            // still called.
            received = receiver->ReceiveAnimationEvent(event) || received;
        }
    }
    if (!received) {
        // The key holds the event name but not the clip, so clips with the same unhandled event
        // share one report.
        ReportOnce("@" + event.functionName, "Animator on '" + gameObject().Path() +
                                                 "': no receiver offers '" + event.functionName +
                                                 "' (event of clip '" + clip.ResourcePath() + "')");
    }
}

} // namespace engine
