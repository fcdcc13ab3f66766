#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>

namespace engine {

struct PhysicsEntry;
class PhysicsSystem;
class Rigidbody;

// A collision shape on its object. Without a Rigidbody on the same object it is static; with one it
// moves with that body. A trigger collider reports overlaps (OnTriggerEnter/Exit) and pushes nothing.
// Sizes are in the object's local space and follow its world scale.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape from the object's origin, in local space.
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);

    // The Rigidbody this collider moves with, if any (only one on the same object counts).
    Rigidbody* AttachedRigidbody() const;
    // Creation order, used wherever results must come in a stable order.
    uint64_t Serial() const { return _serial; }

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider();
    // Shape parameters changed: the physics world rebuilds the shape before its next use.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    bool _isTrigger = false;
    Vec3 _center{0, 0, 0};
    uint64_t _serial;
    PhysicsEntry* _entry = nullptr; // set while the collider is in the physics world
};

class BoxCollider : public Collider {
    KA_COMPONENT(BoxCollider)
public:
    // Full edge lengths.
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size);
    void Fields(FieldVisitor& visitor) override;

private:
    Vec3 _size{1, 1, 1};
};

class SphereCollider : public Collider {
    KA_COMPONENT(SphereCollider)
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    void Fields(FieldVisitor& visitor) override;

private:
    float _radius = 0.5f;
};

class CapsuleCollider : public Collider {
    KA_COMPONENT(CapsuleCollider)
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // Total height, caps included; a height below twice the radius gives a sphere.
    float Height() const { return _height; }
    void SetHeight(float height);
    Axis Direction() const { return _direction; }
    void SetDirection(Axis direction);
    void Fields(FieldVisitor& visitor) override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    Axis _direction = Axis::Y;
};

} // namespace engine
