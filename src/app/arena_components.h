#pragma once

#include "engine/core/component.h"

namespace app {

// The hero of the test arena until the fighter exists: walks along the street (the level axis z)
// and across it (depth x) on the input axes, jumps on Space, turns to the way it walks, swings its
// limbs while walking and throws a straight punch on Z.
class ArenaHero : public engine::Behaviour {
    KA_COMPONENT(ArenaHero)
public:
    void Start() override;
    void Update() override;
    // Content: "speed" (m/s), "jumpSpeed" (m/s upwards), "gravity" (m/s², negative), "depthLimit"
    // (how far from the street's middle the hero may walk).
    void Fields(engine::FieldVisitor& visitor) override;

private:
    void Pose(float walkAmount);

    float _speed = 3.5f;
    float _jumpSpeed = 5.5f;
    float _gravity = -15;
    float _depthLimit = 3.5f;
    float _verticalSpeed = 0;
    float _walkPhase = 0;
    float _punchTime = 0;
    engine::Transform* _thighL = nullptr;
    engine::Transform* _thighR = nullptr;
    engine::Transform* _armL = nullptr;
    engine::Transform* _armR = nullptr;
};

void RegisterArenaComponents();

} // namespace app
