#include "engine/physics/private/physics_internal.h"

#include <cmath>

namespace engine {
namespace {

// Sizes come from content and scales from game code: keep every shape valid and non-degenerate.
float Positive(float value) {
    constexpr float Smallest = 1e-3f;
    return std::isfinite(value) ? std::max(std::fabs(value), Smallest) : Smallest;
}

} // namespace

std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, const Vec3& scale) {
    const Vec3 s(Positive(scale.x), Positive(scale.y), Positive(scale.z));
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const Vec3 half(Positive(box->Size().x * s.x) * 0.5f, Positive(box->Size().y * s.y) * 0.5f,
                        Positive(box->Size().z * s.z) * 0.5f);
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // Bullet keeps the margin inside the box, so the surface stays exact; small boxes need a small one.
        shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        return shape;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        return std::make_unique<btSphereShape>(Positive(sphere->Radius()) * std::max({s.x, s.y, s.z}));
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const int axis = static_cast<int>(capsule->Direction());
        const float along = s[axis];
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float radius = Positive(capsule->Radius()) * across;
        // Our height counts the caps; Bullet's is the straight part between them.
        const float straight = std::max(0.0f, Positive(capsule->Height()) * along - 2.0f * radius);
        switch (capsule->Direction()) {
        case CapsuleCollider::Axis::X:
            return std::make_unique<btCapsuleShapeX>(radius, straight);
        case CapsuleCollider::Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, straight);
        case CapsuleCollider::Axis::Y:
            break;
        }
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
    return std::make_unique<btSphereShape>(0.5f);
}

} // namespace engine
