/*
 * Converts between world, viewport and screen space for a perspective camera, and tests points and
 * boxes against its view volume. Matrices, points and rays are computed on demand from the
 * object's transform, the lens settings and the pixel size, so nothing needs refreshing after a
 * change. The screen size is one value shared by every camera; a positive target size replaces it,
 * per axis, when the pixel size is worked out. Screen-point methods rescale to or from viewport
 * coordinates and leave the perspective work to the viewport methods.
 */
#include "engine/core/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

Vec2 g_screenSize{1280, 720};

// Dividing all four coefficients by the normal's length keeps the same plane but makes
// SignedDistance return true distances: (0, 2, 0, 4) becomes normal (0, 1, 0) with distance 2.
Plane NormalizedPlane(const Vec4& coefficients) {
    const Vec3 normal(coefficients.x, coefficients.y, coefficients.z);
    const float length = glm::length(normal);
    if (length <= 0) {
        return Plane{};
    }
    return Plane{normal / length, coefficients.w / length};
}

// GLM indexes matrices by column first, so a row takes one component from each column.
Vec4 Row(const Mat4& m, int row) {
    return Vec4(m[0][row], m[1][row], m[2][row], m[3][row]);
}

} // namespace

void Camera::SetClipPlanes(float nearClip, float farClip) {
    // A zero or inverted depth range would make every projection NaN; keep a sane, usable one.
    _nearClip = std::max(nearClip, 0.001f);
    // Needs the near value already clamped above: arguments (0, 0) give 0.001 and 0.002.
    _farClip = std::max(farClip, _nearClip + 0.001f);
}

float Camera::PixelWidth() const {
    return std::max((_targetSize.x > 0 ? _targetSize.x : g_screenSize.x) * _viewport.z, 1.0f);
}

float Camera::PixelHeight() const {
    return std::max((_targetSize.y > 0 ? _targetSize.y : g_screenSize.y) * _viewport.w, 1.0f);
}

// The height is at least one pixel, so the division never meets zero.
float Camera::Aspect() const {
    return PixelWidth() / PixelHeight();
}

Mat4 Camera::ViewMatrix() const {
    // The camera's own frame without scale, then z flipped: GL eye space looks down -z, while the
    // camera looks along +z with +x to the right of the picture.
    const Transform& t = transform();
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
    // The setter stores any angle, so it is clamped here to keep the tangent of the half angle
    // finite and above zero.
    const float fov = std::clamp(_fieldOfView, 0.01f, 179.0f) * Deg2Rad;
    return glm::perspective(fov, Aspect(), _nearClip, _farClip);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 clip = ViewProjectionMatrix() * Vec4(world, 1);
    const Transform& t = transform();
    const float depth = glm::dot(world - t.Position(), t.Forward());
    // A point level with the camera, at no forward depth, has w near zero and no projection; it
    // reports the picture's centre instead of dividing.
    if (std::fabs(clip.w) < 1e-7f) {
        return Vec3(0.5f, 0.5f, depth);
    }
    const Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
    return Vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return Vec3(g_screenSize.x * _viewport.x + v.x * PixelWidth(),
                g_screenSize.y * _viewport.y + v.y * PixelHeight(), v.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const Transform& t = transform();
    const float tanHalf = std::tan(std::clamp(_fieldOfView, 0.01f, 179.0f) * Deg2Rad * 0.5f);
    // With a 60 degree field of view tanHalf is about 0.577, so at depth 10 the top edge (y = 1)
    // lies about 5.77 units above the view axis.
    const float x = (viewport.x * 2 - 1) * tanHalf * Aspect() * viewport.z;
    const float y = (viewport.y * 2 - 1) * tanHalf * viewport.z;
    return t.Position() + t.Right() * x + t.Up() * y + t.Forward() * viewport.z;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec3 viewport((screen.x - g_screenSize.x * _viewport.x) / PixelWidth(),
                        (screen.y - g_screenSize.y * _viewport.y) / PixelHeight(), screen.z);
    return ViewportToWorldPoint(viewport);
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
    // Two depths at one viewport position lie on the same line of sight, so their difference gives
    // the direction. The ray starts on the near plane, not at the camera.
    const Vec3 origin = ViewportToWorldPoint(Vec3(viewport, _nearClip));
    const Vec3 far = ViewportToWorldPoint(Vec3(viewport, _nearClip + 1));
    return Ray{origin, glm::normalize(far - origin)};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    return ViewportPointToRay(Vec2((screen.x - g_screenSize.x * _viewport.x) / PixelWidth(),
                                   (screen.y - g_screenSize.y * _viewport.y) / PixelHeight()));
}

FrustumPlanes Camera::CalculateFrustumPlanes() const {
    // Rows of the view-projection matrix combine into the six clip planes (Gribb and Hartmann).
    const Mat4 m = ViewProjectionMatrix();
    const Vec4 r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3);
    // A clip-space point is inside when x, y and z each lie between -w and w; r3 + r0 expresses x
    // >= -w and r3 - r0 expresses x <= w.
    return FrustumPlanes{NormalizedPlane(r3 + r0), NormalizedPlane(r3 - r0), NormalizedPlane(r3 + r1),
                         NormalizedPlane(r3 - r1), NormalizedPlane(r3 + r2), NormalizedPlane(r3 - r2)};
}

bool Camera::TestPlanesPoint(const FrustumPlanes& planes, const Vec3& point) {
    for (const Plane& plane : planes) {
        if (plane.SignedDistance(point) < 0) {
            return false;
        }
    }
    return true;
}

bool Camera::TestPlanesAabb(const FrustumPlanes& planes, const Vec3& center, const Vec3& extents) {
    for (const Plane& plane : planes) {
        // The box's half size measured along the plane normal. For normal (1, 0, 0) and extents
        // (2, 1, 1) it is 2, so a centre at distance -1.5 is kept and one at -2.5 is rejected.
        const float reach = std::fabs(plane.normal.x) * extents.x + std::fabs(plane.normal.y) * extents.y +
                            std::fabs(plane.normal.z) * extents.z;
        if (plane.SignedDistance(center) < -reach) {
            return false;
        }
    }
    return true;
}

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    for (GameObject* object : world->AllObjects()) {
        if (object->IsDestroyed() || !object->CompareTag("MainCamera")) {
            continue;
        }
        Camera* camera = object->GetComponent<Camera>();
        if (camera != nullptr && camera->IsActiveAndEnabled()) {
            return camera;
        }
    }
    return nullptr;
}

Vec2 Camera::ScreenSize() {
    return g_screenSize;
}

void Camera::SetScreenSize(const Vec2& size) {
    g_screenSize = Vec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f));
}

void Camera::Fields(FieldVisitor& visitor) {
    visitor.Field("fieldOfView", _fieldOfView);
    visitor.Field("nearClip", _nearClip);
    visitor.Field("farClip", _farClip);
    visitor.Field("backgroundColor", _background);
    // Reading writes the clip fields directly, so they pass through the setter afterwards to
    // regain its limits.
    if (visitor.IsReading()) {
        SetClipPlanes(_nearClip, _farClip);
    }
}

} // namespace engine
