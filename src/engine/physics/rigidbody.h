#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>

namespace engine {

struct PhysicsEntry;
class PhysicsSystem;

// How AddForce and AddTorque treat their argument. Every mode takes effect at the next fixed step.
enum class ForceMode {
    Force,          // newtons (N·m), applied over one fixed step: one step of F equals an impulse F × step
    Acceleration,   // like Force but independent of mass
    Impulse,        // N·s, applied at once in the next step
    VelocityChange, // like Impulse but independent of mass
};

// Axes locked by a Rigidbody, as bit flags (world axes): RigidbodyConstraints::FreezeRotation.
struct RigidbodyConstraints {
    static constexpr uint32_t None = 0;
    static constexpr uint32_t FreezePositionX = 1u << 0;
    static constexpr uint32_t FreezePositionY = 1u << 1;
    static constexpr uint32_t FreezePositionZ = 1u << 2;
    static constexpr uint32_t FreezeRotationX = 1u << 3;
    static constexpr uint32_t FreezeRotationY = 1u << 4;
    static constexpr uint32_t FreezeRotationZ = 1u << 5;
    static constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
};

// A simulated body made of the colliders on its object. A dynamic body is moved by the physics world
// and writes its pose back into the transform after each fixed step; a kinematic body follows its
// transform (also when it is parented to a moving object) and pushes dynamic bodies out of its way.
class Rigidbody : public Component {
    KA_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    // Fraction of velocity lost per second (per fixed step: v *= 1 - drag × step).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    // Radians per second; a spin above this is clamped.
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    uint32_t Constraints() const { return _constraints; }
    void SetConstraints(uint32_t constraints);
    bool FreezesRotation() const {
        return (_constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void SetFreezeRotation(bool freeze);

    // Metres per second, world space; the value after the last fixed step or the last set.
    const Vec3& Velocity() const { return _velocity; }
    void SetVelocity(const Vec3& velocity);
    // Radians per second about world axes.
    const Vec3& AngularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(const Vec3& velocity);

    // World-space force through the centre of mass. Ignored by kinematic bodies.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    // World-space torque; AddRelativeTorque takes it about the object's local axes.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    // Mass, gravity, kinematic or constraint changes need the body rebuilt before the next step.
    void BodyChanged();
    void ClearPending();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    float _maxAngularVelocity = 7.0f;
    bool _useGravity = true;
    bool _isKinematic = false;
    uint32_t _constraints = RigidbodyConstraints::None;
    Vec3 _velocity{0, 0, 0};
    Vec3 _angularVelocity{0, 0, 0};
    bool _velocityWritten = false;

    // Accumulated until the next fixed step.
    Vec3 _pendingForce{0, 0, 0};
    Vec3 _pendingImpulse{0, 0, 0};
    Vec3 _pendingAcceleration{0, 0, 0};
    Vec3 _pendingVelocityChange{0, 0, 0};
    Vec3 _pendingTorque{0, 0, 0};
    Vec3 _pendingTorqueImpulse{0, 0, 0};
    Vec3 _pendingAngularAcceleration{0, 0, 0};
    Vec3 _pendingAngularVelocityChange{0, 0, 0};

    PhysicsEntry* _entry = nullptr; // set while the body is in the physics world
};

} // namespace engine
