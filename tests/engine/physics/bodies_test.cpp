/*
 * Tests how rigid bodies move: gravity, forces, torques, locks, kinematic bodies, teleports and
 * drag. Each test builds a small scene from the fixture's helpers, sets motion or queues forces,
 * runs fixed steps of 0.02 s with Tick, and compares positions and velocities with values worked
 * out by hand. Forces take effect in the next step, so a Tick must come between a push and its
 * check.
 */
#include "physics_fixture.h"

#include <ostream>

using engine::ForceMode;
using engine::Quat;
using engine::Rigidbody;
using engine::Vec3;

namespace {

TEST_F(PhysicsTest, BodyFallsUnderGravityThenRestsOnTheFloor) {
    Floor();
    engine::GameObject* fighter = Fighter("Hero", {0, 3, 0});
    auto* body = fighter->GetComponent<Rigidbody>();

    Tick(10);
    // Ten steps of 0.02 s of free fall: v = -9.81 × 0.2.
    EXPECT_NEAR(body->Velocity().y, -1.962f, 1e-3f);
    EXPECT_LT(fighter->transform().Position().y, 3.0f);

    // A fall of 3 m takes about 0.78 s, or 39 steps. The 160 steps in all leave over two seconds
    // to come to rest.
    Tick(150);
    // The floor's surface is at height 0 and the fighter's origin is at its base, so a standing
    // fighter is at y = 0.
    EXPECT_NEAR(fighter->transform().Position().y, 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(fighter->transform().Position().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOffPerBody) {
    engine::GameObject* ball = Sphere("Ball", {0, 5, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    // In these 0.4 s a body under gravity would drop almost 0.8 m, far more than the comparison
    // allows.
    Tick(20);
    EXPECT_FLOAT_EQ(ball->transform().Position().y, 5.0f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedVelocityPerUnit; // for mass 2 and a step of 0.02 s
    // Lets the test framework print the case's name when a test fails.
    friend std::ostream& operator<<(std::ostream& out, const ForceCase& c) { return out << c.name; }
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, AppliesAtTheNextStepOnly) {
    engine::GameObject* ball = Sphere("Ball", {0, 5, 0}, 0.5f, "Default", 2.0f);
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->AddForce({0, 0, 100}, GetParam().mode);
    EXPECT_EQ(body->Velocity(), Vec3(0)) << "a force waits for the fixed step";

    Tick();
    // For 100 units the four modes give 1, 2, 50 and 100 m/s, in the order they are listed below.
    const float expected = 100 * GetParam().expectedVelocityPerUnit;
    // The tolerance grows with the result: 0.001 at 1 m/s but 0.1 at 100 m/s, in keeping with
    // float precision.
    EXPECT_NEAR(body->Velocity().z, expected, 1e-3f * std::max(1.0f, expected));
    Tick(5);
    EXPECT_NEAR(body->Velocity().z, expected, 1e-3f * std::max(1.0f, expected)) << "forces do not persist";
}

// Force and Impulse are divided by the mass of 2; Force and Acceleration are multiplied by the
// step of 0.02 s. VelocityChange uses neither.
INSTANTIATE_TEST_SUITE_P(PhysicsForceModes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.02f / 2},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 1.0f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, OneStepOfForceEqualsAnImpulseOfForceTimesStep) {
    // The game's pushes are "force × step × multiplier" applied as a force for one step.
    auto* pushed = Sphere("Pushed", {0, 5, 0}, 0.5f, "Default", 70)->GetComponent<Rigidbody>();
    auto* kicked = Sphere("Kicked", {5, 5, 0}, 0.5f, "Default", 70)->GetComponent<Rigidbody>();
    // Step × 13000 is 260, so the force is 130 up and 520 forwards. On 70 kg for one step that
    // adds about 0.149 m/s forwards, above the 0.1 checked at the end.
    const Vec3 force(0, 0.5f * Step * 13000, 2.0f * Step * 13000);
    pushed->AddForce(force);
    kicked->AddForce(force * Step, ForceMode::Impulse);
    Tick();
    EXPECT_NEAR(pushed->Velocity().z, kicked->Velocity().z, 1e-4f);
    // Gravity acts on both bodies alike, so it cancels out of this comparison.
    EXPECT_NEAR(pushed->Velocity().y, kicked->Velocity().y, 1e-4f);
    EXPECT_GT(pushed->Velocity().z, 0.1f);
}

TEST_F(PhysicsTest, TorqueAboutALocalAxisSpinsAboutThatAxisInTheWorld) {
    engine::GameObject* box = StaticBox("Crate", {0, 5, 0}, {1, 1, 1}, "Default");
    // A quarter turn about x lays the box's own y axis along the world's z axis. A torque wrongly
    // applied in world axes would spin it about y and fail the check.
    box->transform().SetRotation(engine::QuatAngleAxis(90, {1, 0, 0}));
    auto* body = box->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->AddRelativeTorque({0, 1, 0}, ForceMode::VelocityChange);
    Tick();
    const Vec3 localUpInWorld = box->transform().Rotation() * Vec3(0, 1, 0);
    // VelocityChange ignores inertia, so a torque of 1 gives a spin of 1 radian per second.
    EXPECT_NEAR(glm::length(body->AngularVelocity()), 1.0f, 1e-3f);
    // The absolute value accepts either direction along the axis; what is tested is the axis, not
    // the sense of the spin.
    EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(body->AngularVelocity()), localUpInWorld)), 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, SpinIsLimitedByMaxAngularVelocity) {
    auto* body = Sphere("Spinner", {0, 5, 0}, 0.5f)->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    // The torque is -5200, so large that the limit, not the torque, decides the resulting spin.
    body->AddTorque({0, -20 * Step * 13000, 0});
    Tick();
    EXPECT_NEAR(glm::length(body->AngularVelocity()), body->MaxAngularVelocity(), 1e-3f);
}

class FrozenRotationTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FrozenRotationTest, HitsAndTorquesDoNotTurnALockedBody) {
    // Both values run through the same hits. The unlocked run is the control: without it, hits too
    // weak to turn anything would also pass.
    const bool frozen = GetParam();
    Floor();
    engine::GameObject* fighter = Fighter("Hero", {0, 0, 0});
    fighter->GetComponent<Rigidbody>()->SetFreezeRotation(frozen);
    const Quat start = fighter->transform().Rotation();
    Tick(10);

    // An off-centre hit high on the body, a torque and a sideways shove.
    engine::GameObject* ball = Sphere("Ball", {0, 1.6f, -2}, 0.2f, "Default", 20);
    ball->GetComponent<Rigidbody>()->SetVelocity({0.3f, 0, 15});
    auto* body = fighter->GetComponent<Rigidbody>();
    body->AddTorque({500, 300, 800}, ForceMode::Impulse);
    body->AddForce({3000, 0, 0}, ForceMode::Impulse);
    Tick(50);

    // The rotation from start to now, as a single angle in degrees.
    const float turned = glm::degrees(glm::angle(glm::inverse(start) * fighter->transform().Rotation()));
    if (frozen) {
        // Exact equality is intended: a locked rotation must not drift even by rounding.
        EXPECT_EQ(fighter->transform().Rotation(), start);
        EXPECT_EQ(body->AngularVelocity(), Vec3(0));
    } else {
        EXPECT_GT(turned, 5.0f) << "the same hits turn a free body, so the locked case shows the lock";
    }
}

INSTANTIATE_TEST_SUITE_P(PhysicsLock, FrozenRotationTest, ::testing::Bool());

TEST_F(PhysicsTest, FrozenPositionAxisStaysPut) {
    Floor();
    engine::GameObject* fighter = Fighter("Hero", {0, 0, 0});
    auto* body = fighter->GetComponent<Rigidbody>();
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation |
                         engine::RigidbodyConstraints::FreezePositionX);
    // The push is equal along x and z. The movement along z proves that it was applied, so a still
    // x shows the lock at work.
    body->AddForce({5000, 0, 5000}, ForceMode::Impulse);
    Tick(10);
    EXPECT_EQ(fighter->transform().Position().x, 0.0f);
    EXPECT_GT(fighter->transform().Position().z, 0.5f);
    EXPECT_EQ(body->Velocity().x, 0.0f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsAMovingParentAndPushesDynamicBodies) {
    Floor();
    engine::GameObject* hand = world.CreateGameObject("Hand");
    hand->transform().SetPosition({0, 0.5f, -3});
    engine::GameObject* weapon = StaticBox("Bat", {0, 0, 0}, {1, 1, 0.2f}, "Default");
    // With false the weapon keeps its local position of zero, which puts it exactly at the hand.
    weapon->transform().SetParent(&hand->transform(), false);
    weapon->AddComponent<Rigidbody>()->SetIsKinematic(true);
    engine::GameObject* crate = StaticBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, "Default");
    crate->AddComponent<Rigidbody>()->SetMass(5);
    Tick(5);

    // The hand sweeps forwards; the weapon goes with it and shoves the crate.
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.05 carry the hand from z = -3 to 0. The bat's front face then stands at
        // 0.1 and the crate reaches 0.5 back from its centre, so the crate must have been pushed
        // to about 0.6 or beyond.
        hand->transform().Translate({0, 0, 0.05f});
        Tick();
    }
    EXPECT_NEAR(weapon->transform().Position().z, 0.0f, 1e-4f);
    EXPECT_GT(crate->transform().Position().z, 0.4f);
    // Queries see the weapon where its parent put it, without waiting for a step.
    hand->transform().SetPosition({7, 0.5f, 7});
    // No Tick comes between the move and the query. The small box at height 0.5 is clear of the
    // floor and far from the crate, so the weapon is the one possible hit.
    const auto found = physics->OverlapBox({7, 0.5f, 7}, {0.1f, 0.1f, 0.1f});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->gameObject(), weapon);
}

TEST_F(PhysicsTest, ThrownWeaponLeavesTheHandFliesAndLands) {
    Floor();
    engine::GameObject* hand = world.CreateGameObject("Hand");
    hand->transform().SetPosition({0, 1.2f, 0});
    engine::GameObject* weapon = StaticBox("Bat", {0, 0, 0}, {0.1f, 0.1f, 0.8f}, "Weapon");
    auto* body = weapon->AddComponent<Rigidbody>();
    body->SetMass(2);
    // While kinematic the body takes its place from the hand, so it must be set before the steps
    // below, or the weapon would fall.
    body->SetIsKinematic(true);
    weapon->transform().SetParent(&hand->transform(), false);
    ContactLog* log = Log(weapon);
    Tick(10);
    ASSERT_NEAR(weapon->transform().Position().y, 1.2f, 1e-4f) << "held: gravity does not apply";

    // As the game throws: unparent, make dynamic, zero the motion, push along the level and spin.
    weapon->transform().SetParent(nullptr, true);
    // The weapon is unparented first, keeping its place in the world, so that the hand no longer
    // moves it once physics takes over.
    body->SetIsKinematic(false);
    body->SetVelocity(Vec3(0));
    // On 2 kg for one step this adds 5.2 m/s forwards and 1.3 m/s upwards, before gravity takes
    // its share.
    body->AddForce(Vec3(0, 0.5f, 2.0f) * Step * 13000.0f);
    body->AddRelativeTorque({0, -20 * Step * 13000.0f, 0});
    Tick();
    EXPECT_GT(body->Velocity().z, 1.0f);
    EXPECT_GT(glm::length(body->AngularVelocity()), 0.1f);
    Tick(100);
    EXPECT_GT(weapon->transform().Position().z, 1.0f);
    // The bat is 0.1 thick, so lying flat its centre is 0.05 above the floor.
    EXPECT_NEAR(weapon->transform().Position().y, 0.05f, 0.05f) << "it comes to rest on the floor";
    // Sliding and settling must count as one contact, not as a string of new ones.
    EXPECT_EQ(log->Count("Enter:Floor"), 1);
}

TEST_F(PhysicsTest, TeleportedDynamicBodyKeepsItsVelocity) {
    engine::GameObject* ball = Sphere("Ball", {0, 5, 0}, 0.5f);
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    Tick();
    ball->transform().SetPosition({10, 5, 0});
    Tick();
    // The step after the teleport starts from the new place: 10 plus 1 m/s × 0.02 s is 10.02. A
    // body that ignored the move would be near 0.04.
    EXPECT_NEAR(ball->transform().Position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, DragSlowsABody) {
    auto* body = Sphere("Ball", {0, 5, 0}, 0.5f)->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(5);
    body->SetVelocity({10, 0, 0});
    Tick();
    // One step keeps the share 1 - 5 × 0.02 = 0.9 of the speed, so 10 becomes 9 m/s.
    EXPECT_NEAR(body->Velocity().x, 10 * (1 - 5 * Step), 1e-4f);
}

} // namespace
