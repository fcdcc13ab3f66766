/*
 * Runs tweens: each frame AfterLateUpdate turns elapsed time into an eased factor and passes it to
 * the tween's apply callback. The Tweens functions find the current world's system and wrap a
 * transform or value change in such a callback. Ending a tween only flags it; the next
 * AfterLateUpdate moves it to the spares, from which Start takes its storage. A reference returned
 * by Start must therefore not be used after its tween has ended, as it may then denote another
 * one.
 */
#include "engine/tween/tween.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/spares.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A relative tolerance: progress from 0.9999 counts as complete, and a delay of 2 s is over at
// 1.9998 s.
constexpr float ProgressEpsilon = 1e-4f;

} // namespace

Tween& TweenSystem::Start(Object* target, float seconds, Tween::Apply apply) {
    // Reused storage still carries the settings of its former tween, hence the full reset.
    std::unique_ptr<Tween> tween = TakeSpare(_spare);
    *tween = Tween{};
    tween->_id = _nextId++;
    // The raw pointer serves only for comparison, while the Ref tells whether the target still
    // lives. _hasTarget separates a tween that never had a target from one whose target is gone.
    tween->_key = target;
    tween->_target = Ref<Object>(target);
    tween->_hasTarget = target != nullptr;
    tween->_apply = std::move(apply);
    // NaN, infinite, zero and negative lengths become 0, which ends the tween on its first step
    // after the delay.
    tween->_duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    // The running pass also reaches tweens appended during it. This flag makes it skip them once,
    // so they are not charged with a frame that passed before they started.
    tween->_fresh = _advancing;
    _active.push_back(std::move(tween));
    return *_active.back();
}

// Flags the tween before any callback runs, so a Kill from inside one passes over it. With
// `callBack` false, neither the end value nor the completion callback is delivered.
void TweenSystem::Finish(Tween& tween, bool callBack) {
    tween._finished = true;
    if (!callBack) {
        return;
    }
    // A tween completed before its first step still gets `first` as true here, so it reads its
    // start value before landing.
    tween._apply(Evaluate(tween._ease, 1.0f), !tween._started);
    tween._started = true;
    if (tween._onComplete) {
        // Moved out first: the callback may start tweens that reuse this one's storage.
        auto callback = std::move(tween._onComplete);
        callback();
    }
}

// Returns how many tweens it ended. A null target matches nothing, so tweens without an owner
// cannot be ended this way.
int TweenSystem::Kill(const Object* target, bool complete) {
    int count = 0;
    // Index loop: completion callbacks may start new tweens.
    for (size_t i = 0; i < _active.size(); ++i) {
        Tween& tween = *_active[i];
        if (tween._finished || tween._key != target || target == nullptr) {
            continue;
        }
        ++count;
        // If the target is gone, even a completing kill only flags the tween, since its callback
        // may hold a pointer into that object.
        const bool alive = !tween._hasTarget || tween._target.Get() != nullptr;
        Finish(tween, complete && alive);
    }
    return count;
}

// Flagged tweens can stay in the list until the next compaction, so they are left out. Null finds
// tweens without an owner, unlike in Kill.
bool TweenSystem::IsTweening(const Object* target) const {
    return std::any_of(_active.begin(), _active.end(),
                       [target](const auto& t) { return !t->_finished && t->_key == target; });
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(
        std::count_if(_active.begin(), _active.end(), [](const auto& t) { return !t->_finished; }));
}

// Only sets flags and leaves the list intact, so a callback may call it during a pass. No end
// values or completion callbacks are delivered.
void TweenSystem::KillAll() {
    for (auto& tween : _active) {
        tween->_finished = true;
    }
}

void TweenSystem::AfterLateUpdate(World& world) {
    const TimeState& time = world.GetTime();
    _advancing = true;
    for (size_t i = 0; i < _active.size(); ++i) {
        Tween& tween = *_active[i];
        if (tween._finished) {
            continue;
        }
        if (tween._fresh) {
            tween._fresh = false;
            continue;
        }
        // Checked before every apply: the transform tweens hold raw pointers that are valid only
        // while their game object lives.
        if (tween._hasTarget && tween._target.Get() == nullptr) {
            tween._finished = true;
            continue;
        }
        tween._elapsed += tween._unscaled ? time.unscaledDeltaTime : time.deltaTime;
        if (tween._elapsed < tween._delay - ProgressEpsilon * tween._delay) {
            continue;
        }
        // Elapsed time includes the delay: with delay 0.5, duration 2 and elapsed 1.5, progress is
        // 0.5.
        const float progress = tween._duration > 0 ? (tween._elapsed - tween._delay) / tween._duration : 1.0f;
        // Frame deltas summed in floats fall a hair short: a tween of N frames must end on frame N.
        if (progress >= 1.0f - ProgressEpsilon) {
            Finish(tween, true);
            continue;
        }
        tween._apply(Evaluate(tween._ease, progress), !tween._started);
        tween._started = true;
    }
    _advancing = false;
    // Keep finished tweens for reuse, preserving the order of the rest. Compacted by hand: a stable
    // partition takes a buffer from the heap.
    size_t kept = 0;
    // Slides the survivors down: [A, B finished, C] becomes [A, C] with B among the spares. `kept`
    // never passes the read position, so no unread entry is overwritten.
    for (auto& tween : _active) {
        if (!tween->_finished) {
            _active[kept++] = std::move(tween);
            continue;
        }
        // Releases what the callbacks captured now instead of holding it until the storage is
        // reused.
        tween->_apply = nullptr;
        tween->_onComplete = nullptr;
        _spare.push_back(std::move(tween));
    }
    // Cuts off the emptied slots at the end; the capacity stays for later tweens.
    _active.resize(kept);
}

// Makes half of Capacity tweens up front and reserves both lists, so neither list needs to grow
// until it holds more than Capacity.
TweenSystem::TweenSystem() {
    _active.reserve(Capacity);
    _spare.reserve(Capacity);
    for (size_t i = 0; i < Capacity / 2; ++i) {
        _spare.push_back(std::make_unique<Tween>());
    }
}

// May be called repeatedly for one world; later calls return the system already there.
TweenSystem& InstallTweens(World& world) {
    if (TweenSystem* existing = world.GetSystem<TweenSystem>()) {
        return *existing;
    }
    return world.AddSystem<TweenSystem>();
}

namespace {

TweenSystem* CurrentSystem() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? world->GetSystem<TweenSystem>() : nullptr;
}

} // namespace

Tween& Tweens::Start(Object* target, float seconds, Tween::Apply apply) {
    if (TweenSystem* system = CurrentSystem()) {
        return system->Start(target, seconds, std::move(apply));
    }
    // No tween system: land at once, and hand back a tween whose settings go nowhere.
    Log::Error("tweens: no tween system installed; the tween lands on its end at once");
    // Passing true makes the callback read its start value first, as on a normal first step.
    apply(1.0f, true);
    // One shared object, reset on each call, so settings from an earlier call do not carry over.
    static Tween detached;
    detached = Tween{};
    detached._detached = true;
    return detached;
}

// The start is read on the first step, not here, so a delayed tween leaves from wherever the
// object is by then. From x = 2 to 10, a factor of 0.25 gives 4.
Tween& Tweens::Move(Transform& transform, const Vec3& to, float seconds) {
    return Start(&transform.gameObject(), seconds,
                 [t = &transform, to, from = Vec3{}](float k, bool first) mutable {
                     if (first) {
                         from = t->Position();
                     }
                     t->SetPosition(from + (to - from) * k);
                 });
}

Tween& Tweens::MoveLocal(Transform& transform, const Vec3& to, float seconds) {
    return Start(&transform.gameObject(), seconds,
                 [t = &transform, to, from = Vec3{}](float k, bool first) mutable {
                     if (first) {
                         from = t->LocalPosition();
                     }
                     t->SetLocalPosition(from + (to - from) * k);
                 });
}

// The factor is not clamped: from 1 to 2, an overshooting 1.1 gives 2.1.
Tween& Tweens::Scale(Transform& transform, const Vec3& to, float seconds) {
    return Start(&transform.gameObject(), seconds,
                 [t = &transform, to, from = Vec3{}](float k, bool first) mutable {
                     if (first) {
                         from = t->LocalScale();
                     }
                     t->SetLocalScale(from + (to - from) * k);
                 });
}

// slerp takes the shorter arc between the two orientations, and normalizing keeps rounding errors
// out of the stored rotation.
Tween& Tweens::RotateLocal(Transform& transform, const Quat& to, float seconds) {
    return Start(&transform.gameObject(), seconds,
                 [t = &transform, to, from = Quat{}](float k, bool first) mutable {
                     if (first) {
                         from = t->LocalRotation();
                     }
                     // Overshooting easings extrapolate the same great circle rather than clamping.
                     t->SetLocalRotation(glm::normalize(glm::slerp(from, to, k)));
                 });
}

// Sets the local rotation. The angles become a single orientation, so full turns are lost: from no
// rotation, 270 degrees about one axis turns 90 the other way.
Tween& Tweens::Rotate(Transform& transform, const Vec3& toDegrees, float seconds) {
    return RotateLocal(transform, QuatFromEuler(toDegrees), seconds);
}

Tween& Tweens::Value(Object* owner, float from, float to, float seconds, std::function<void(float)> setter) {
    return Start(owner, seconds,
                 [from, to, setter = std::move(setter)](float k, bool) { setter(from + (to - from) * k); });
}

Tween& Tweens::Value(Object* owner, int from, int to, float seconds, std::function<void(int)> setter) {
    return Start(owner, seconds, [from, to, setter = std::move(setter)](float k, bool) {
        setter(static_cast<int>(std::lround(static_cast<float>(from) + static_cast<float>(to - from) * k)));
    });
}

int Tweens::Kill(const Object* target, bool complete) {
    TweenSystem* system = CurrentSystem();
    return system != nullptr ? system->Kill(target, complete) : 0;
}

// Tweens are keyed by game object, so this ends moves, scales and rotations alike, as well as
// value tweens owned by that object.
int Tweens::Kill(const Transform& target, bool complete) {
    return Kill(&target.gameObject(), complete);
}

bool Tweens::IsTweening(const Object* target) {
    TweenSystem* system = CurrentSystem();
    return system != nullptr && system->IsTweening(target);
}

} // namespace engine
