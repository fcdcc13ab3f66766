#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <array>

namespace engine {

// A plane n·p + distance = 0; points with n·p + distance >= 0 are on its inner side.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;
    float SignedDistance(const Vec3& point) const { return glm::dot(normal, point) + distance; }
};

// Left, right, bottom, top, near, far; normals point into the view volume.
using FrustumPlanes = std::array<Plane, 6>;

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its object's forward (+z) axis with +y up and its right (+x)
// axis to the right of the picture, as game content expects of a camera. Screen points are
// pixels with the origin at the bottom-left; viewport points are 0..1 over the camera's viewport
// rectangle; in both, z is the distance in world units in front of the camera.
class Camera : public Behaviour {
    KA_COMPONENT(Camera)
public:
    // Vertical field of view in degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClip() const { return _nearClip; }
    float FarClip() const { return _farClip; }
    void SetClipPlanes(float nearClip, float farClip);
    const Color& BackgroundColor() const { return _background; }
    void SetBackgroundColor(const Color& color) { _background = color; }
    // Normalised viewport rectangle on the screen: x, y, width, height (the whole screen by default).
    const Vec4& ViewportRect() const { return _viewport; }
    void SetViewportRect(const Vec4& rect) { _viewport = rect; }

    // The size in pixels of the picture the camera draws into when that is not the screen (a render
    // texture); zero for the screen.
    const Vec2& TargetSize() const { return _targetSize; }
    void SetTargetSize(const Vec2& size) { _targetSize = glm::max(size, Vec2(0, 0)); }

    // Width over height of the camera's viewport in pixels.
    float Aspect() const;
    float PixelWidth() const;
    float PixelHeight() const;

    // World → camera space, in the GL convention (the camera looks down -z).
    Mat4 ViewMatrix() const;
    // Camera space → clip space, GL depth range (-1..1).
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec2& viewport) const;
    Ray ScreenPointToRay(const Vec2& screen) const;

    FrustumPlanes CalculateFrustumPlanes() const;
    // True when the point lies inside every plane.
    static bool TestPlanesPoint(const FrustumPlanes& planes, const Vec3& point);
    // True when the axis-aligned box (centre, half extents) is at least partly inside; may keep a box
    // just outside a frustum corner, never drops a visible one.
    static bool TestPlanesAabb(const FrustumPlanes& planes, const Vec3& center, const Vec3& extents);

    // The first enabled camera, in creation order, whose object is tagged "MainCamera"; null if none.
    static Camera* Main();

    // The size in pixels of the screen the cameras draw to (1280×720 until the platform sets it).
    static Vec2 ScreenSize();
    static void SetScreenSize(const Vec2& size);

    // Content: "fieldOfView", "nearClip", "farClip", "backgroundColor".
    void Fields(FieldVisitor& visitor) override;

private:
    float _fieldOfView = 60;
    float _nearClip = 0.3f;
    float _farClip = 1000;
    Color _background{0.19f, 0.3f, 0.47f, 1};
    Vec4 _viewport{0, 0, 1, 1};
    Vec2 _targetSize{0, 0};
};

} // namespace engine
