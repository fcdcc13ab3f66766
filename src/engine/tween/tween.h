#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/easing.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Transform;

// One running interpolation, owned by the TweenSystem. Semantics the game relies on:
//  - A tween waits `delay` seconds, then reads its start value (the target's value at that moment)
//    and eases to its end value over its duration; a duration of 0 lands on the end at once.
//  - Time is scaled (stands still at time scale 0) unless SetUnscaled() is set, for menus that
//    animate while the game is paused. Both kinds count the delay on the same clock as the tween.
//  - Tweens advance once per frame after LateUpdate, a tween created before then moving in that
//    same frame; one created by another tween's completion starts moving in the next frame.
//  - On reaching the end the end value is written exactly, then OnComplete runs once.
//  - A tween whose target is destroyed dies silently: no value is written, no callback runs.
//  - Tweens::Kill(target) stops the target's tweens where they stand without their callbacks;
//    Tweens::Kill(target, true) (or Complete) jumps them to their end values and runs the callbacks.
//  - The reference returned by a factory is for configuring the tween at once; do not keep it.
class Tween {
public:
    // Called with the eased progress; `first` on the first call, when the start value is read.
    using Apply = std::function<void(float eased, bool first)>;

    Tween& SetEase(Ease ease) {
        _ease = ease;
        return *this;
    }
    Tween& SetDelay(float seconds) {
        _delay = seconds > 0 ? seconds : 0;
        return *this;
    }
    Tween& SetUnscaled(bool unscaled = true) {
        _unscaled = unscaled;
        return *this;
    }
    Tween& OnComplete(std::function<void()> callback) {
        if (_detached) {
            // Already landed (no tween system): the flow that waits on it goes on at once.
            if (callback) {
                callback();
            }
            return *this;
        }
        _onComplete = std::move(callback);
        return *this;
    }
    uint64_t Id() const { return _id; }

private:
    friend class TweenSystem;
    friend class Tweens;
    uint64_t _id = 0;
    const Object* _key = nullptr; // what Kill matches
    Ref<Object> _target;          // liveness: null once the target is gone
    bool _hasTarget = false;
    Apply _apply;
    std::function<void()> _onComplete;
    Ease _ease = Ease::Linear;
    float _duration = 0;
    float _delay = 0;
    float _elapsed = 0;
    bool _unscaled = false;
    bool _started = false;
    bool _finished = false;
    bool _fresh = false;    // created during the advance pass: waits for the next frame
    bool _detached = false; // landed at once for want of a tween system
};

// Advances every tween in the frame's AfterLateUpdate phase. Finished tweens are kept for reuse, so
// advancing allocates nothing; starting one may still allocate for its apply and completion callables
// when their captures do not fit a std::function's inline storage.
class TweenSystem : public EngineSystem {
public:
    // Room made up front, as tweening libraries set a capacity: a fight's usual number of tweens at
    // once starts none from the heap.
    static constexpr size_t Capacity = 64;
    TweenSystem();
    // `target` may be null for a value tween that belongs to nothing.
    Tween& Start(Object* target, float seconds, Tween::Apply apply);
    // Stops the tweens of `target`; with `complete` they jump to their ends and call back.
    // Returns how many were stopped.
    int Kill(const Object* target, bool complete = false);
    bool IsTweening(const Object* target) const;
    int ActiveCount() const;
    void KillAll();

    void AfterLateUpdate(World& world) override;

private:
    void Finish(Tween& tween, bool callBack);

    std::vector<std::unique_ptr<Tween>> _active;
    std::vector<std::unique_ptr<Tween>> _spare;
    uint64_t _nextId = 1;
    bool _advancing = false;
};

TweenSystem& InstallTweens(World& world);

template <typename T>
concept Colored = requires(T& t, Color c) {
    { t.GetColor() } -> std::convertible_to<Color>;
    t.SetColor(c);
};
template <typename T>
concept Alphaed = requires(T& t, float a) {
    { t.Alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <typename T>
concept Filled = requires(T& t, float f) {
    { t.FillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(f);
};

// Factories on the current world's TweenSystem. Without an installed TweenSystem (a programming
// slip) a tween lands on its end value at once and calls back, logging an error, so game flow
// that waits on a callback never stalls.
class Tweens {
public:
    static Tween& Move(Transform& transform, const Vec3& to, float seconds);
    static Tween& MoveLocal(Transform& transform, const Vec3& to, float seconds);
    static Tween& Scale(Transform& transform, const Vec3& to, float seconds);
    // To local Euler angles in degrees, along the shortest way.
    static Tween& Rotate(Transform& transform, const Vec3& toDegrees, float seconds);
    static Tween& RotateLocal(Transform& transform, const Quat& to, float seconds);

    // Alpha of a canvas group.
    template <Alphaed T> static Tween& Fade(T& group, float to, float seconds) {
        return Start(&group, seconds, [g = &group, to, from = 0.0f](float k, bool first) mutable {
            if (first) {
                from = g->Alpha();
            }
            g->SetAlpha(from + (to - from) * k);
        });
    }
    // Alpha of an image or text colour.
    template <Colored T>
    requires(!Alphaed<T>) static Tween& Fade(T& graphic, float to, float seconds) {
        return Start(&graphic, seconds, [g = &graphic, to, from = 0.0f](float k, bool first) mutable {
            Color c = g->GetColor();
            if (first) {
                from = c.a;
            }
            c.a = from + (to - from) * k;
            g->SetColor(c);
        });
    }
    template <Colored T> static Tween& ColorTo(T& graphic, const Color& to, float seconds) {
        return Start(&graphic, seconds, [g = &graphic, to, from = Color{}](float k, bool first) mutable {
            if (first) {
                from = g->GetColor();
            }
            g->SetColor(Color::Lerp(from, to, k));
        });
    }
    template <Filled T> static Tween& Fill(T& image, float to, float seconds) {
        return Start(&image, seconds, [i = &image, to, from = 0.0f](float k, bool first) mutable {
            if (first) {
                from = i->FillAmount();
            }
            i->SetFillAmount(from + (to - from) * k);
        });
    }

    // `setter` receives from..to; `owner` (may be null) ties the tween's life and Kill to an object.
    static Tween& Value(Object* owner, float from, float to, float seconds,
                        std::function<void(float)> setter);
    // Integers step through every value in between, rounded to the nearest.
    static Tween& Value(Object* owner, int from, int to, float seconds, std::function<void(int)> setter);

    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Transform& target, bool complete = false);
    static int Complete(const Object* target) { return Kill(target, true); }
    static bool IsTweening(const Object* target);

    static Tween& Start(Object* target, float seconds, Tween::Apply apply);
};

} // namespace engine
