/*
 * Keeps a body's settings, velocities and accumulated forces on the component and tells the
 * world's PhysicsSystem when its registration or setup changes; nothing here calls Bullet.
 * Enabling registers the body and disabling or destroying it removes it, while a non-null _entry
 * marks it as known to the simulation. Mass, gravity, kinematic and constraint changes mark that
 * entry as changed, whereas drag, velocities and forces are only recorded in fields.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace engine {
namespace {

PhysicsSystem* SystemOf(const Component& component) {
    return component.GetWorld().GetSystem<PhysicsSystem>();
}

} // namespace

Rigidbody::~Rigidbody() = default;

// Without an entry there is nothing to mark, so the new value simply stays in its field.
void Rigidbody::BodyChanged() {
    if (_entry != nullptr) {
        if (PhysicsSystem* system = SystemOf(*this)) {
            system->MarkChanged(*_entry);
        }
    }
}

void Rigidbody::SetMass(float mass) {
    if (_mass != mass) {
        _mass = mass;
        BodyChanged();
    }
}

void Rigidbody::SetDrag(float drag) {
    _drag = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = drag;
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    _maxAngularVelocity = radiansPerSecond;
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (_useGravity != useGravity) {
        _useGravity = useGravity;
        BodyChanged();
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic != kinematic) {
        _isKinematic = kinematic;
        BodyChanged();
    }
}

void Rigidbody::SetConstraints(uint32_t constraints) {
    // Stray bits are masked off before the comparison, so they can neither be stored nor count as
    // a change.
    constraints &= RigidbodyConstraints::FreezeAll;
    if (_constraints != constraints) {
        _constraints = constraints;
        BodyChanged();
    }
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Passes on the whole mask with just the rotation bits altered, so position locks survive.
    SetConstraints(freeze ? _constraints | RigidbodyConstraints::FreezeRotation
                          : _constraints & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    _velocity = velocity;
    // Raised even when the value is the same as before, so rewriting an equal velocity still
    // counts as a write.
    _velocityWritten = true;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    _angularVelocity = velocity;
    _velocityWritten = true;
}

// Each mode has its own accumulator and calls add up: two Force calls with (0, 5, 0) leave (0, 10,
// 0) in _pendingForce.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        _pendingForce += force;
        break;
    case ForceMode::Acceleration:
        _pendingAcceleration += force;
        break;
    case ForceMode::Impulse:
        _pendingImpulse += force;
        break;
    case ForceMode::VelocityChange:
        _pendingVelocityChange += force;
        break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    // The direction is converted at the time of the call, so turning the object afterwards does
    // not redirect a force already accumulated.
    AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        _pendingTorque += torque;
        break;
    case ForceMode::Acceleration:
        _pendingAngularAcceleration += torque;
        break;
    case ForceMode::Impulse:
        _pendingTorqueImpulse += torque;
        break;
    case ForceMode::VelocityChange:
        _pendingAngularVelocityChange += torque;
        break;
    }
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(transform().TransformDirection(localTorque), mode);
}

// Empties the force and torque accumulators but leaves the velocities and _velocityWritten alone.
void Rigidbody::ClearPending() {
    _pendingForce = _pendingImpulse = _pendingAcceleration = _pendingVelocityChange = Vec3(0);
    _pendingTorque = _pendingTorqueImpulse = _pendingAngularAcceleration = _pendingAngularVelocityChange =
        Vec3(0);
}

void Rigidbody::Fields(FieldVisitor& visitor) {
    visitor.Field("mass", _mass);
    visitor.Field("drag", _drag);
    visitor.Field("angularDrag", _angularDrag);
    visitor.Field("maxAngularVelocity", _maxAngularVelocity);
    visitor.Field("useGravity", _useGravity);
    visitor.Field("isKinematic", _isKinematic);
    // Content names the locked axes one by one; the flags are the run-time form.
    const char* const names[] = {"freezePositionX", "freezePositionY", "freezePositionZ",
                                 "freezeRotationX", "freezeRotationY", "freezeRotationZ"};
    // The index is both the name's position and the bit number, so the order of names must match
    // the flags: freezeRotationY is index 4, bit value 16. Each bit passes through a local bool
    // and is then set or cleared in the mask.
    for (int axis = 0; axis < 6; ++axis) {
        bool frozen = (_constraints >> axis) & 1u;
        visitor.Field(names[axis], frozen);
        _constraints = frozen ? _constraints | (1u << axis) : _constraints & ~(1u << axis);
    }
    visitor.Field("velocity", _velocity);
    visitor.Field("angularVelocity", _angularVelocity);
    // Reading fills the fields without going through the setters, so their change signals are
    // raised here.
    if (visitor.IsReading()) {
        _velocityWritten = true;
        BodyChanged();
    }
}

void Rigidbody::OnEnable() {
    // Forces asked for while the body was out of the world do not carry over.
    ClearPending();
    if (PhysicsSystem* system = SystemOf(*this)) {
        system->AddBody(*this);
    }
}

void Rigidbody::OnDisable() {
    // A body that was never registered, for example because no physics system was installed, has
    // no entry and needs no removal.
    if (_entry != nullptr) {
        if (PhysicsSystem* system = SystemOf(*this)) {
            system->RemoveBody(*this);
        }
    }
}

void Rigidbody::OnDestroy() {
    OnDisable();
}

} // namespace engine
