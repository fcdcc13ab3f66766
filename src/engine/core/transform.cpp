/*
 * Holds the local position, rotation and scale as the source and derives the world pose from them
 * when it is read. A local change marks the transform and its descendants dirty; the next world
 * read refreshes the parents first, then this transform. World-space setters convert into the
 * parent's space and end in the local setters. SetParent relinks the hierarchy and then has the
 * pending destruction and the active state worked out again.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Transform::MarkWorldDirty() {
    // Reading a world value cleans the ancestors before the transform itself, so below a dirty
    // transform there is never a clean one and the walk can stop here.
    if (_worldDirty) {
        return; // descendants were marked when this one was
    }
    _worldDirty = true;
    ++_worldChanges;
    for (Transform* child : _children) {
        child->MarkWorldDirty();
    }
}

void Transform::SetLocalPosition(const Vec3& position) {
    _localPosition = position;
    // Clearing the flag first gets past the early return in MarkWorldDirty, so the change count
    // grows on each set, even when nothing read the pose in between.
    _worldDirty = false;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quat& rotation) {
    // Repeated products, as Rotate makes them, drift away from unit length; normalizing here stops
    // that from adding up.
    _localRotation = glm::normalize(rotation);
    _worldDirty = false;
    MarkWorldDirty();
}

void Transform::SetLocalScale(const Vec3& scale) {
    _localScale = scale;
    _worldDirty = false;
    MarkWorldDirty();
}

Vec3 Transform::LocalEulerAngles() const {
    return EulerFromQuat(_localRotation);
}
void Transform::SetLocalEulerAngles(const Vec3& degrees) {
    SetLocalRotation(QuatFromEuler(degrees));
}

const Mat4& Transform::LocalToWorldMatrix() const {
    if (_worldDirty) {
        Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                     glm::scale(Mat4(1.0f), _localScale);
        if (_parent != nullptr) {
            _localToWorld = _parent->LocalToWorldMatrix() * local;
            // The rotation is kept beside the matrix, since the matrix also carries scale, and
            // shear under an unevenly scaled parent.
            _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
        } else {
            _localToWorld = local;
            _worldRotation = _localRotation;
        }
        _worldDirty = false;
    }
    return _localToWorld;
}

Mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vec3 Transform::Position() const {
    return Vec3(LocalToWorldMatrix()[3]);
}

Quat Transform::Rotation() const {
    // Called for its effect: it refreshes _worldRotation if the pose is dirty.
    LocalToWorldMatrix();
    return _worldRotation;
}

Vec3 Transform::LossyScale() const {
    // Multiplies the scales axis by axis and leaves rotation out, so it is inexact under a rotated
    // parent with uneven scale.
    return _parent != nullptr ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const Vec3& position) {
    SetLocalPosition(_parent != nullptr ? _parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quat& rotation) {
    SetLocalRotation(_parent != nullptr ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

Vec3 Transform::EulerAngles() const {
    return EulerFromQuat(Rotation());
}
void Transform::SetEulerAngles(const Vec3& degrees) {
    SetRotation(QuatFromEuler(degrees));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocalMatrix() * Vec4(world, 1.0f));
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    SetRotation(QuatLookRotation(worldTarget - Position(), up));
}

void Transform::DetachFromParent() {
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // IsChildOf also counts the transform itself. Refusing a descendant keeps the hierarchy free
    // of cycles, without which the walks up and down it would not end.
    if (parent == _parent || parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
        return;
    }
    // The world pose and the active state must be read while the old parent is still linked.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();
    const bool wasActive = _gameObject->ActiveInHierarchy();
    DetachFromParent();
    _parent = parent;
    if (parent != nullptr) {
        parent->_children.push_back(this);
    }
    if (worldPositionStays) {
        if (parent != nullptr) {
            _localPosition = parent->InverseTransformPoint(worldPosition);
            _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
            // A world scale of 2 under a parent scale of 4 gives a local 0.5; an axis the parent
            // flattens to 0 cannot be undone and gets 0.
            const Vec3 parentScale = parent->LossyScale();
            _localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                               parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                               parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
        } else {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        }
    }
    _worldDirty = false;
    MarkWorldDirty();
    // The flag depends on the ancestors, which have just changed. The active state is reported
    // last, when links and pose are settled.
    _gameObject->GetWorld().MarkDestroyRequested(*_gameObject);
    _gameObject->OnHierarchyActiveMaybeChanged(wasActive);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent != nullptr) {
        t = t->_parent;
    }
    return t;
}

int Transform::SiblingIndex() const {
    if (_parent == nullptr) {
        return 0;
    }
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    // Each round takes one name off the path and steps into the first child that bears it; later
    // siblings of the same name are not tried. An empty path gives this transform, an unmatched
    // name null.
    while (!path.empty() && current != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : current->_children) {
            if (child->_gameObject->Name() == part) {
                next = child;
                break;
            }
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

} // namespace engine
