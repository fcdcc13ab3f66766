/*
 * Moves a figure from the input axes, with its own jump physics and limb swing. Start looks the
 * limb bones up once; each Update then moves and turns the transform, runs the punch timer down
 * and hands a walk strength to Pose, which bends the limbs. The vertical speed, walk phase and
 * punch time carry over from frame to frame, while the tuning values pass through Fields.
 */
#include "app/arena_components.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/resources/component_registry.h"

namespace app {

using engine::Input;
using engine::Vec3;

void ArenaHero::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("speed", _speed);
    visitor.Field("jumpSpeed", _jumpSpeed);
    visitor.Field("gravity", _gravity);
    visitor.Field("depthLimit", _depthLimit);
}

void ArenaHero::Start() {
    // Limbs are optional: a hero without them still walks, it just does not swing.
    engine::Transform& t = transform();
    _thighL = t.Find("Hips/ThighL");
    _thighR = t.Find("Hips/ThighR");
    _armL = t.Find("Hips/Spine/Chest/UpperArmL");
    _armR = t.Find("Hips/Spine/Chest/UpperArmR");
}

void ArenaHero::Update() {
    const float dt = engine::Time::DeltaTime();
    const float along = Input::GetAxis(engine::Axis::LeftRight);
    const float depth = Input::GetAxis(engine::Axis::UpDown);
    engine::Transform& t = transform();
    Vec3 p = t.Position();
    p.z += along * _speed * dt;
    // Up on the stick walks into the picture, away from the camera on the +x side.
    p.x = std::clamp(p.x - depth * _speed * dt, -_depthLimit, _depthLimit);

    const bool grounded = p.y <= 0.0001f;
    if (grounded && Input::GetKeyDown(engine::KeyCode::Space)) {
        _verticalSpeed = _jumpSpeed;
    }
    // Gravity acts on a standing hero too; the floor clamp below zeroes the speed again, so it
    // does not build up. With the defaults at 1/60 s a jump starts at 5.5 - 0.25 = 5.25 m/s and
    // rises 0.0875 m in its first frame.
    _verticalSpeed += _gravity * dt;
    p.y += _verticalSpeed * dt;
    if (p.y <= 0) {
        p.y = 0;
        _verticalSpeed = 0;
    }
    t.SetPosition(p);

    // From -0.2 to 0.2 the old rotation stays, so letting go of the stick does not turn the hero.
    if (along > 0.2f) {
        t.SetRotation(engine::QuatIdentity);
    } else if (along < -0.2f) {
        t.SetRotation(engine::QuatFromEuler(Vec3(0, 180, 0)));
    }
    if (Input::GetKeyDown(engine::KeyCode::Z)) {
        _punchTime = 0.2f;
    }
    _punchTime = std::max(_punchTime - dt, 0.0f);
    Pose(std::min(std::fabs(along) + std::fabs(depth), 1.0f) * (p.y > 0 ? 0.3f : 1.0f));
}

void ArenaHero::Pose(float walkAmount) {
    // Phase speed and swing both scale with the walk amount, so the legs hang straight at rest.
    _walkPhase += engine::Time::DeltaTime() * 9 * walkAmount;
    const float swing = std::sin(_walkPhase) * 35 * walkAmount;
    const auto bend = [](engine::Transform* bone, float degrees) {
        if (bone != nullptr) {
            bone->SetLocalRotation(engine::QuatFromEuler(Vec3(degrees, 0, 0)));
        }
    };
    bend(_thighL, swing);
    bend(_thighR, -swing);
    bend(_armL, -swing * 0.8f);
    bend(_armR, _punchTime > 0 ? -90.0f : swing * 0.8f);
}

void RegisterArenaComponents() {
    engine::ComponentRegistry::RegisterComponent<ArenaHero>();
}

} // namespace app
