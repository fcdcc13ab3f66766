/*
 * Checks the camera's projection, its inverse and its culling planes against each other and
 * against numbers worked out by hand. Every test starts from one tagged camera at the origin,
 * which it then moves, reconfigures or joins with others. The screen size is static state shared
 * by all cameras, so the fixture sets it before each test and puts it back afterwards.
 */
#include "engine/core/camera.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// A camera at the origin looking along +z, 60° vertical field of view, on a 1280×720 screen.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Camera::SetScreenSize(Vec2(1280, 720));
        GameObject* object = _world->CreateGameObject("Main Camera");
        object->SetTag("MainCamera");
        _camera = object->AddComponent<Camera>();
        _camera->SetClipPlanes(0.3f, 100);
    }
    // Some tests change the screen size, and since it is static it would otherwise carry over into
    // whatever runs next.
    void TearDown() override { Camera::SetScreenSize(Vec2(1280, 720)); }

    testing_support::TestWorld _world;
    Camera* _camera = nullptr;
};

// The point is given relative to the camera, with z as the depth in front of it; the test moves it
// into the world.
struct ViewCase {
    const char* what;
    Vec3 point;
    bool visible;
};

// Half-angles of the default camera: 30° vertically, atan(tan 30° × 16/9) ≈ 45.8° horizontally.
const ViewCase ViewCases[] = {
    {"straight ahead", {0, 0, 10}, true},
    {"behind", {0, 0, -10}, false},
    {"nearer than the near plane", {0, 0, 0.2f}, false},
    {"just past the near plane", {0, 0, 0.31f}, true},
    {"beyond the far plane", {0, 0, 100.5f}, false},
    {"just inside the far plane", {0, 0, 99.5f}, true},
    {"right edge, inside", {10 * 1.02f, 0, 10}, true},
    {"right, outside", {10 * 1.06f, 0, 10}, false},
    {"left, outside", {-10 * 1.06f, 0, 10}, false},
    {"top, inside", {0, 10 * 0.57f, 10}, true},
    {"top, outside", {0, 10 * 0.59f, 10}, false},
    {"bottom, outside", {0, -10 * 0.59f, 10}, false},
    {"corner, inside", {9, 5, 10}, true},
    {"corner, outside", {9, 6, 10}, false},
};

TEST_F(CameraTest, FrustumPlanesAgreeWithViewportProjectionForPointsInAndOutOfView) {
    // Also from a moved, turned camera, so the planes follow the transform.
    for (const bool turned : {false, true}) {
        const Quat rotation = turned ? QuatFromEuler(Vec3(0, 90, 0)) : QuatIdentity;
        const Vec3 origin = turned ? Vec3(3, 1, -2) : Vec3(0, 0, 0);
        _camera->transform().SetPosition(origin);
        _camera->transform().SetRotation(rotation);
        const FrustumPlanes planes = _camera->CalculateFrustumPlanes();
        // At depth 10 the view reaches 10 × tan 30° ≈ 5.77 up and 5.77 × 16/9 ≈ 10.26 sideways. So
        // x = 10.2 is inside and 10.6 outside, while (9, 5) is inside and (9, 6) is over the top
        // edge.
        for (const ViewCase& c : ViewCases) {
            SCOPED_TRACE(std::string(c.what) + (turned ? " (turned camera)" : ""));
            // Carries the case along with the camera, so the expected answer is the same for both
            // poses.
            const Vec3 world = origin + rotation * c.point;
            EXPECT_EQ(Camera::TestPlanesPoint(planes, world), c.visible);
            const Vec3 v = _camera->WorldToViewportPoint(world);
            // Viewport x and y run from 0 to 1 across the view, while z is the depth in world
            // units and is compared with the clip planes directly. The depth test also rejects
            // points behind the camera, whose x and y may well fall in range.
            const bool inViewport = v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 &&
                                    v.z >= _camera->NearClip() && v.z <= _camera->FarClip();
            EXPECT_EQ(inViewport, c.visible) << v.x << ", " << v.y << ", " << v.z;
        }
    }
}

TEST_F(CameraTest, RightOfTheCameraIsRightOnScreenAndUpIsUp) {
    _camera->transform().SetRotation(QuatFromEuler(Vec3(0, -90, 0))); // looking along -x: +z is right
    const Vec3 centre = _camera->WorldToScreenPoint(Vec3(-10, 0, 0));
    // A point straight ahead lands in the middle of the 1280×720 screen, with its distance as z.
    EXPECT_NEAR(centre.x, 640, 0.01f);
    EXPECT_NEAR(centre.y, 360, 0.01f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(_camera->WorldToScreenPoint(Vec3(-10, 0, 1)).x, 640);
    // Screen y grows upwards, so a higher point has a larger y.
    EXPECT_GT(_camera->WorldToScreenPoint(Vec3(-10, 1, 0)).y, 360);
}

TEST_F(CameraTest, ScreenPointsRoundTripAtEveryScreenSize) {
    _camera->transform().SetPosition(Vec3(1, 2, 3));
    _camera->transform().SetRotation(QuatFromEuler(Vec3(15, 30, 0)));
    // Landscape, portrait and a wider landscape, since the horizontal field of view follows from
    // the aspect.
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280), Vec2(2400, 1080)}) {
        Camera::SetScreenSize(screen);
        // x and y are pixels and z is the depth to unproject to; the last point lies by the far
        // corner of the screen.
        for (const Vec3 point : {Vec3(0, 0, 5), Vec3(100, 600, 12), Vec3(screen.x - 1, screen.y - 1, 40)}) {
            const Vec3 world = _camera->ScreenToWorldPoint(point);
            const Vec3 back = _camera->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, point.x, 0.05f);
            EXPECT_NEAR(back.y, point.y, 0.05f);
            EXPECT_NEAR(back.z, point.z, 1e-3f);
            const Ray ray = _camera->ScreenPointToRay(Vec2(point));
            const Vec3 alongRay = _camera->WorldToScreenPoint(ray.GetPoint(7));
            // Any point along the ray must fall on the same pixel. Its z is not compared, because
            // the 7 is measured along the ray and has nothing to do with the depth of the original
            // point.
            EXPECT_NEAR(alongRay.x, point.x, 0.05f);
            EXPECT_NEAR(alongRay.y, point.y, 0.05f);
        }
    }
}

TEST_F(CameraTest, ViewportRectPlacesProjectionInItsPartOfTheScreen) {
    _camera->SetViewportRect(Vec4(0.5f, 0, 0.5f, 1)); // right half
    const Vec3 centre = _camera->WorldToScreenPoint(Vec3(0, 0, 10));
    // The right half spans pixels 640 to 1280, so its middle is 960. The aspect is that of this
    // part, 640 by 720, not of the whole screen.
    EXPECT_NEAR(centre.x, 960, 0.01f);
    EXPECT_NEAR(centre.y, 360, 0.01f);
    EXPECT_NEAR(_camera->Aspect(), 640.0f / 720.0f, 1e-5f);
}

// The extents are half sizes: a centre at x = 11 with extent 1 covers 10 to 12.
struct BoxCase {
    const char* what;
    Vec3 center, extents;
    bool visible;
};

TEST_F(CameraTest, BoxesTouchingTheViewAreKeptAndOthersDropped) {
    const FrustumPlanes planes = _camera->CalculateFrustumPlanes();
    // At depth 10 the right plane is at about 10.26. The box centred at x = 11 has its centre
    // outside but reaches in to 10, so it is kept; the one at 13 begins at 12, beyond the 11.3 the
    // view reaches at the box's far side, and is dropped.
    const BoxCase cases[] = {
        {"inside", {0, 0, 10}, {1, 1, 1}, true},
        {"straddling the right plane", {11, 0, 10}, {1, 1, 1}, true},
        {"fully right of the view", {13, 0, 10}, {1, 1, 1}, false},
        {"behind", {0, 0, -5}, {1, 1, 1}, false},
        {"around the camera", {0, 0, 0}, {1, 1, 1}, true},
        {"flat floor under the view", {0, -2, 10}, {20, 0.01f, 20}, true},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Camera::TestPlanesAabb(planes, c.center, c.extents), c.visible);
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    GameObject* untagged = _world->CreateGameObject("Other");
    // Enabled but without the tag, so it must never be chosen, not even when it is the only camera
    // left.
    untagged->AddComponent<Camera>();
    GameObject* second = _world->CreateGameObject("Second");
    second->SetTag("MainCamera");
    Camera* secondCamera = second->AddComponent<Camera>();
    _world.Step();
    EXPECT_EQ(Camera::Main(), _camera);
    _camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), secondCamera);
    // Switches off the object rather than the component; either way the camera no longer counts.
    second->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, DegenerateSettingsStayFinite) {
    // Each value here would end up as a zero or meaningless divisor if used as given: a far plane
    // behind the near one, a zero angle and a screen without height.
    _camera->SetClipPlanes(0, -5);
    _camera->SetFieldOfView(0);
    Camera::SetScreenSize(Vec2(0, 0));
    const Vec3 p = _camera->WorldToScreenPoint(Vec3(0, 0, 10));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    for (const Plane& plane : _camera->CalculateFrustumPlanes()) {
        EXPECT_TRUE(std::isfinite(plane.distance));
    }
}

} // namespace
