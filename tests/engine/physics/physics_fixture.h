/*
 * Gives the physics tests a world stepped by hand, short builders for common objects and a
 * component that records contacts. A test builds its scene with the helpers, attaches a log where
 * it needs one, calls Tick and then reads positions, log entries or queries. The builders work on
 * the fixture's own world and look layers up by name, so the settings are installed in the
 * constructor, before any of them runs.
 */
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Writes every contact callback its object gets as "Kind:otherName" and keeps the last collision.
class ContactLog : public engine::Behaviour {
    KA_COMPONENT(ContactLog)
public:
    // Optional list shared by several logs, which shows the order of callbacks across objects,
    // with lines such as "Ball.Enter:Floor". It is not owned and must outlive the callbacks that
    // write to it.
    std::vector<std::string>* journal = nullptr;
    // Runs inside the Enter callback, after the entry and `last` are stored, so a test can act on
    // the world in the middle of contact handling.
    std::function<void(const engine::Collision&)> onEnter;
    engine::Collision last;

    void FixedUpdate() override { Note("FixedUpdate", nullptr); }
    void OnCollisionEnter(const engine::Collision& c) override {
        Note("Enter", &c);
        if (onEnter) {
            onEnter(c);
        }
    }
    void OnCollisionExit(const engine::Collision& c) override { Note("Exit", &c); }
    void OnTriggerEnter(const engine::Collision& c) override { Note("TriggerEnter", &c); }
    void OnTriggerExit(const engine::Collision& c) override { Note("TriggerExit", &c); }

    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(_own.begin(), _own.end(), entry));
    }
    const std::vector<std::string>& Entries() const { return _own; }

private:
    // Without a collision, as for FixedUpdate, the line goes to the journal alone; Entries and
    // Count therefore hold contacts only, free of one line per step.
    void Note(const std::string& kind, const engine::Collision* c) {
        std::string entry = kind;
        if (c != nullptr) {
            last = *c;
            entry += ":" + c->gameObject->Name();
            _own.push_back(entry);
        }
        if (journal != nullptr) {
            journal->push_back(gameObject().Name() + "." + entry);
        }
    }
    std::vector<std::string> _own;
};

// A world with physics installed from the shipped settings; Tick runs frames of exactly one fixed step.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float Step = 0.02f;

    // ASSERT cannot be used in a constructor, so a failed read is recorded with EXPECT and default
    // settings are installed. That way `physics` is set even then.
    PhysicsTest() {
        auto settings = engine::ReadPhysicsSettings(KA_CONTENT_DIR "/settings/physics.json");
        EXPECT_TRUE(settings) << (settings ? "" : settings.GetError().ToString());
        physics = &engine::InstallPhysics(world, std::move(settings).ValueOr(engine::PhysicsSettings{}));
    }

    void Tick(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            world.Frame(Step);
        }
    }

    // An unknown name fails the test but the negative index is still returned, because ASSERT does
    // not work in a function that returns a value.
    static int Layer(const char* name) {
        const int layer = engine::Layers::NameToLayer(name);
        EXPECT_GE(layer, 0) << name;
        return layer;
    }

    engine::GameObject* Object(const std::string& name, const engine::Vec3& position, const char* layer) {
        engine::GameObject* object = world.CreateGameObject(name);
        object->transform().SetPosition(position);
        object->SetLayer(Layer(layer));
        return object;
    }

    // A static box (no body) of full size `size`.
    engine::GameObject* StaticBox(const std::string& name, const engine::Vec3& position,
                                  const engine::Vec3& size, const char* layer = "Environment") {
        engine::GameObject* object = Object(name, position, layer);
        object->AddComponent<engine::BoxCollider>()->SetSize(size);
        return object;
    }

    // The usual floor: its top face at y = 0.
    engine::GameObject* Floor(const char* layer = "Environment") {
        return StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40}, layer);
    }

    // A dynamic body: unlike StaticBox it has a Rigidbody, so it falls as soon as steps run.
    // `position` is the sphere's centre, so a height equal to the radius puts it on the floor.
    engine::GameObject* Sphere(const std::string& name, const engine::Vec3& position, float radius,
                               const char* layer = "Default", float mass = 1.0f) {
        engine::GameObject* object = Object(name, position, layer);
        object->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        object->AddComponent<engine::Rigidbody>()->SetMass(mass);
        return object;
    }

    // A fighter-like body: feet at the object's origin, rotation locked.
    engine::GameObject* Fighter(const std::string& name, const engine::Vec3& position,
                                const char* layer = "Player") {
        engine::GameObject* object = Object(name, position, layer);
        auto* capsule = object->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        // Half the height of 1.8, so the capsule spans y 0 to 1.8 above the origin.
        capsule->SetCenter({0, 0.9f, 0});
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->SetMass(70);
        body->SetFreezeRotation(true);
        return object;
    }

    static ContactLog* Log(engine::GameObject* object) { return object->AddComponent<ContactLog>(); }

    engine::World world;
    // Points to the system installed in `world`, so it is not deleted here.
    engine::PhysicsSystem* physics = nullptr;
};
