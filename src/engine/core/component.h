#pragma once

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
class Sequence;

// What a contact callback is told: the other collider, its object and the speed at which the two
// bodies met.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    float relativeSpeed = 0;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
};

// Identifies a running sequence for StopSequence.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Declares a component's type name, used by content files, the registry and the state dump.
#define KA_COMPONENT(TypeNameLiteral)                                                                        \
public:                                                                                                      \
    static constexpr const char* TypeName = #TypeNameLiteral;                                                \
    const char* GetTypeName() const override {                                                               \
        return TypeName;                                                                                     \
    }                                                                                                        \
                                                                                                             \
private:

// A part of a game object. The world calls the lifecycle methods in the order of its frame:
// Awake once when the object first becomes active in the hierarchy, OnEnable/OnDisable as the
// component becomes (in)active, Start before its first Update (on the frame after it was created),
// then FixedUpdate, Update and LateUpdate each frame while active and enabled. OnDestroy runs at
// the end of the frame in which it or its object was destroyed.
class Component : public Object {
public:
    ~Component() override;

    virtual const char* GetTypeName() const = 0;
    // Lists the fields content may set and the state dump shows.
    virtual void Fields(FieldVisitor& visitor) { (void)visitor; }

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    World& GetWorld() const;

    // Active in the hierarchy, enabled and awake.
    bool IsActiveAndEnabled() const { return _enabledCalled; }

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The per-frame calls. A type that keeps one of these empty ones is not called for it again: the
    // first call marks the component, and the world's loops pass over it from then on.
    virtual void FixedUpdate() { _emptyFixedUpdate = true; }
    virtual void Update() { _emptyUpdate = true; }
    virtual void LateUpdate() { _emptyLateUpdate = true; }
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // Contacts, delivered after the physics step in which they began or ended.
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    virtual void OnTriggerEnter(const Collision& collision) { (void)collision; }
    virtual void OnTriggerExit(const Collision& collision) { (void)collision; }

    // Delayed calls keyed by (this component, name), on scaled time. They keep running while the
    // object is inactive and die with the component.
    void Invoke(std::string_view name, float seconds, std::function<void()> call);
    void InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Runs the sequence's first step at once, before returning. Sequences stop when the object is
    // deactivated or destroyed, not when only this component is disabled. Refused (with an error
    // line) while the object is inactive.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    template <typename T> T* GetComponent() const;

    // The dense number of this component's concrete type under which ComponentCast keeps what it
    // found out about the type (-1 when there are too many types).
    int32_t CastSlot() const {
        const int32_t slot = _castSlot.load(std::memory_order_relaxed);
        return slot != -2 ? slot : AssignCastSlot();
    }

protected:
    Component() = default;

    // For Behaviour: the enabled flag lives here so the world's loops read it without a virtual call.
    void SetEnabledFlag(bool enabled);
    bool _enabled = true;

private:
    friend class GameObject;
    friend class World;
    void RefreshEnabledState();

    int32_t AssignCastSlot() const;
    mutable std::atomic<int32_t> _castSlot{-2}; // -2: not asked yet

    GameObject* _gameObject = nullptr;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;
    bool _destroyed = false;
    bool _destroyRequested = false;
    bool _emptyFixedUpdate = false; // the type keeps the empty FixedUpdate (and so on)
    bool _emptyUpdate = false;
    bool _emptyLateUpdate = false;
    int _startFrame = 0;
};

// A component that can be switched on and off.
class Behaviour : public Component {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }
    void Fields(FieldVisitor& visitor) override { (void)visitor; }
};

} // namespace engine
