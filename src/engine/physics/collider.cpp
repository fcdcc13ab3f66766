/*
 * Holds the settings of collision shapes and tells the physics system when they change. Setters
 * and field loading both end in ShapeChanged, which only marks the object's shared PhysicsEntry as
 * dirty; the Bullet shape is rebuilt at the next sync. Enabling adds a collider to the system and
 * disabling removes it, with _entry telling whether it is currently in.
 */
#include "engine/physics/collider.h"

#include "engine/core/engine.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

#include <atomic>

namespace engine {
namespace {

// Counted per engine run, so a second run numbers its objects as the first did.
struct ColliderSerials {
    uint64_t next = 1;
};

uint64_t NextSerial() {
    // Post-increment hands out 1, 2, 3 and so on, which makes serials unique within one engine
    // run, as the contact keys need.
    return Engine::Current().Service<ColliderSerials>().next++;
}

PhysicsSystem* SystemOf(const Component& component) {
    return component.GetWorld().GetSystem<PhysicsSystem>();
}

} // namespace

Collider::Collider() : _serial(NextSerial()) {}

Collider::~Collider() = default;

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger != trigger) {
        _isTrigger = trigger;
        ShapeChanged();
    }
}

void Collider::SetCenter(const Vec3& center) {
    if (_center != center) {
        _center = center;
        ShapeChanged();
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    return GetComponent<Rigidbody>();
}

void Collider::ShapeChanged() {
    // Without an entry there is nothing to mark: AddCollider marks the entry dirty itself, so
    // changes made before enabling are picked up then.
    if (_entry != nullptr) {
        if (PhysicsSystem* system = SystemOf(*this)) {
            system->MarkChanged(*_entry);
        }
    }
}

void Collider::Fields(FieldVisitor& visitor) {
    visitor.Field("isTrigger", _isTrigger);
    visitor.Field("center", _center);
    // Reading writes the fields directly and skips the setters, so the rebuild is requested here.
    if (visitor.IsReading()) {
        ShapeChanged();
    }
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = SystemOf(*this)) {
        system->AddCollider(*this);
    }
}

void Collider::OnDisable() {
    if (_entry != nullptr) {
        if (PhysicsSystem* system = SystemOf(*this)) {
            system->RemoveCollider(*this);
        }
    }
}

void Collider::OnDestroy() {
    // Does nothing after an earlier OnDisable, because RemoveCollider has already cleared _entry.
    OnDisable();
}

void BoxCollider::SetSize(const Vec3& size) {
    if (_size != size) {
        _size = size;
        ShapeChanged();
    }
}

void BoxCollider::Fields(FieldVisitor& visitor) {
    visitor.Field("size", _size);
    Collider::Fields(visitor);
}

void SphereCollider::SetRadius(float radius) {
    if (_radius != radius) {
        _radius = radius;
        ShapeChanged();
    }
}

void SphereCollider::Fields(FieldVisitor& visitor) {
    visitor.Field("radius", _radius);
    Collider::Fields(visitor);
}

void CapsuleCollider::SetRadius(float radius) {
    if (_radius != radius) {
        _radius = radius;
        ShapeChanged();
    }
}

void CapsuleCollider::SetHeight(float height) {
    if (_height != height) {
        _height = height;
        ShapeChanged();
    }
}

void CapsuleCollider::SetDirection(Axis direction) {
    if (_direction != direction) {
        _direction = direction;
        ShapeChanged();
    }
}

void CapsuleCollider::Fields(FieldVisitor& visitor) {
    visitor.Field("radius", _radius);
    visitor.Field("height", _height);
    visitor.Field("direction", _direction);
    // MakeShape uses the axis as an index into the scale vector, so a value such as 3 or -1 must
    // not get past loading.
    if (visitor.IsReading() && (static_cast<int>(_direction) < 0 || static_cast<int>(_direction) > 2)) {
        _direction = Axis::Y; // content gave an axis that does not exist
    }
    Collider::Fields(visitor);
}

} // namespace engine
