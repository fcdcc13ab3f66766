// Cost of one fixed step of a busy fight floor: 20 fighter capsules (rotation locked) walking among
// 50 static boxes. "Engine" is our whole step (transform sync, one tick, read-back, contact diff and
// callbacks); "Bare" is Bullet's stepSimulation alone on the same bodies.

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int Fighters = 20;
constexpr int Boxes = 50;
constexpr float Step = 0.02f;
constexpr float Radius = 0.3f;
constexpr float Height = 1.8f;

// The boxes: a floor of 5 × 5 tiles and 25 crates in rows.
struct BoxPlace {
    // Half extents, as btBoxShape takes them; EngineStep doubles them for its collider.
    btVector3 centre, half;
};
std::vector<BoxPlace> BoxPlaces() {
    std::vector<BoxPlace> places;
    for (int i = 0; i < 25; ++i) {
        const int row = i / 5;
        // Tiles are 4 wide with centres 4 apart, so they meet edge to edge and cover -10 to 10 on
        // x and z. A centre at -0.5 with half height 0.5 puts the walking surface at y = 0.
        places.push_back({btVector3((i % 5) * 4.0f - 8, -0.5f, row * 4.0f - 8), btVector3(2, 0.5f, 2)});
    }
    for (int i = 0; i < Boxes - 25; ++i) {
        const int row = i / 5;
        // Crates are 1 unit cubes standing on the floor, from y = 0 to 1. The extra 1.7 on z
        // shifts the rows: they lie at -5.3, -1.8, 1.7, 5.2 and 8.7.
        places.push_back(
            {btVector3((i % 5) * 3.5f - 7, 0.5f, row * 3.5f - 7 + 1.7f), btVector3(0.5f, 0.5f, 0.5f)});
    }
    return places;
}

// Gives the point at the fighter's feet, on the floor; both benchmarks raise the capsule's centre
// by half its height. Fighter 7 is in row 1, column 2, so it starts at x = 1.2, z = -3.
btVector3 FighterStart(int i) {
    const int row = i / 5;
    return btVector3((i % 5) * 3.0f - 6 + 1.2f, 0, row * 3.0f - 6);
}

// Each fighter walks back and forth along the level, as the AI would drive it.
btVector3 WalkVelocity(int i, int step) {
    // The phase grows by 0.016 a step, so one swing along z takes about 393 steps, or 7.85
    // seconds. Adding i sets the fighters out of step with each other. The result depends only on
    // i and step, so both benchmarks give the same walk for the same step number.
    const float phase = static_cast<float>(step) * Step * 0.8f + static_cast<float>(i);
    return btVector3(0.6f * std::cos(phase * 1.3f), 0, 2.5f * std::sin(phase));
}

// Gives the engine's collision callbacks a receiver on each fighter, so their dispatch is part of
// the measured step. Enter and exit balance out, leaving the number of current contacts.
class ContactCounter : public engine::Behaviour {
    KA_COMPONENT(ContactCounter)
public:
    void OnCollisionEnter(const engine::Collision&) override { ++contacts; }
    void OnCollisionExit(const engine::Collision&) override { --contacts; }
    int contacts = 0;
};

void EngineStep(benchmark::State& state) {
    engine::World world;
    engine::PhysicsSystem& physics = engine::InstallPhysics(world, engine::PhysicsSettings());
    for (const BoxPlace& place : BoxPlaces()) {
        // The boxes get a collider but no Rigidbody, which leaves them static.
        engine::GameObject* box = world.CreateGameObject("Box");
        box->transform().SetPosition({place.centre.x(), place.centre.y(), place.centre.z()});
        box->AddComponent<engine::BoxCollider>()->SetSize(
            {place.half.x() * 2, place.half.y() * 2, place.half.z() * 2});
    }
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < Fighters; ++i) {
        engine::GameObject* fighter = world.CreateGameObject("Fighter");
        const btVector3 start = FighterStart(i);
        fighter->transform().SetPosition({start.x(), start.y(), start.z()});
        auto* capsule = fighter->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(Radius);
        capsule->SetHeight(Height);
        // Moves the capsule up by 0.9 so that the object's origin stays at the feet.
        capsule->SetCenter({0, Height / 2, 0});
        auto* body = fighter->AddComponent<engine::Rigidbody>();
        body->SetMass(70);
        body->SetFreezeRotation(true);
        fighter->AddComponent<ContactCounter>();
        bodies.push_back(body);
    }
    int step = 0;
    // One simulated second, untimed. The counter carries on into the timed loop, so the walk there
    // starts at step 50, as it does in BareStep.
    for (; step < 50; ++step) {
        physics.FixedStep(world, Step); // settle on the floor
    }
    for (auto _ : state) {
        for (int i = 0; i < Fighters; ++i) {
            const btVector3 walk = WalkVelocity(i, step);
            const engine::Vec3 v = bodies[i]->Velocity();
            // Only the horizontal velocity is driven; keeping y leaves falling and floor contact
            // to the solver.
            bodies[i]->SetVelocity({walk.x(), v.y, walk.z()});
        }
        physics.FixedStep(world, Step);
        ++step;
    }
    state.counters["contacts"] = physics.ContactCount();
}

void BareStep(benchmark::State& state) {
    // The world keeps pointers to these parts, so they are declared before it and destroyed after
    // it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet does not own the shapes or bodies it is given. Holding them by pointer also keeps
    // their addresses fixed while the vectors grow.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> objects;
    for (const BoxPlace& place : BoxPlaces()) {
        shapes.push_back(std::make_unique<btBoxShape>(place.half));
        // Zero mass makes the body static, and no motion state is needed because the transform is
        // set directly.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
        info.m_startWorldTransform.setOrigin(place.centre);
        objects.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(objects.back().get(), 1, -1);
    }
    std::vector<btRigidBody*> bodies;
    for (int i = 0; i < Fighters; ++i) {
        // Bullet's capsule height covers only the cylinder between the caps: 1.8 - 2 * 0.3 = 1.2.
        shapes.push_back(std::make_unique<btCapsuleShape>(Radius, Height - 2 * Radius));
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(70, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(70, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setOrigin(FighterStart(i) + btVector3(0, Height / 2, 0));
        objects.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = objects.back().get();
        body->setAngularFactor(0);
        // Keeps fighters from falling asleep, which would make later steps cheaper.
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body, 1, -1);
        bodies.push_back(body);
    }
    int step = 0;
    for (; step < 50; ++step) {
        // With zero substeps Bullet runs one tick of exactly the given length, instead of
        // splitting the time into its own fixed ticks.
        world.stepSimulation(Step, 0);
    }
    for (auto _ : state) {
        for (int i = 0; i < Fighters; ++i) {
            const btVector3 walk = WalkVelocity(i, step);
            bodies[i]->setLinearVelocity(btVector3(walk.x(), bodies[i]->getLinearVelocity().y(), walk.z()));
        }
        world.stepSimulation(Step, 0);
        ++step;
    }
    // The bodies are declared after the world and so die first; they must leave it while both
    // still exist, or the world's destructor would reach freed bodies.
    for (auto& object : objects) {
        world.removeRigidBody(object.get());
    }
}

BENCHMARK(BareStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(EngineStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
