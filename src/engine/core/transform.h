#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Position, rotation and scale of a game object in its parent's space, with the hierarchy.
// World values are cached and recomputed lazily after any local change up the chain.
class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}

    GameObject& gameObject() const { return *_gameObject; }

    const Vec3& LocalPosition() const { return _localPosition; }
    const Quat& LocalRotation() const { return _localRotation; }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& position);
    void SetLocalRotation(const Quat& rotation);
    void SetLocalScale(const Vec3& scale);
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    Vec3 EulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    const Mat4& LocalToWorldMatrix() const;
    // Grows whenever the world pose may have changed (a local change here or up the chain): a
    // reader that kept the count with a pose it read knows the pose is still that one while the
    // count stays.
    uint32_t WorldChanges() const { return _worldChanges; }
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    // Rotates by Euler degrees about the local axes.
    void Rotate(const Vec3& degrees) { SetLocalRotation(_localRotation * QuatFromEuler(degrees)); }
    void LookAt(const Vec3& worldTarget, const Vec3& up = Vec3(0, 1, 0));

    Transform* Parent() const { return _parent; }
    // Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local values are.
    // A null parent makes the object a root. Parenting under one's own descendant is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(index); }
    const std::vector<Transform*>& Children() const { return _children; }
    // Room for `count` children, for a holder that will take them mid-play (a hand and its weapons).
    void ReserveChildren(size_t count) { _children.reserve(count); }
    int SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;
    // Finds a descendant by a slash-separated path of names ("Model/Hips/HandR").
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class World;
    void MarkWorldDirty();
    void DetachFromParent();

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{0, 0, 0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1, 1, 1};
    mutable Mat4 _localToWorld{1.0f};
    mutable Quat _worldRotation{1, 0, 0, 0};
    mutable bool _worldDirty = true;
    uint32_t _worldChanges = 0;
};

} // namespace engine
