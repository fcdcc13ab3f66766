#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
}

namespace game {

// A stand-alone keyboard-and-mouse character controller for a side view along world x: it fires the
// animation controller's triggers and bools directly and has no part in the fight. D/W walk towards
// +x, A/S towards -x, the primary mouse button chains up to three attacks, the secondary one blocks,
// left shift dodges, Space jumps and 1 to 8 fire the skills.
class PlayerController_Platform : public engine::Behaviour {
    KA_COMPONENT(PlayerController_Platform)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void Update() override;

    void Rotate();
    void Move();
    void Attack();
    void Dodge();
    void Block();
    void Jump();
    // For an animation event at the end of the jump.
    void JumpEnd();
    void Skill1();
    void Skill2();
    void Skill3();
    void Skill4();
    void Skill5();
    void Skill6();
    void Skill7();
    void Skill8();

    engine::Ref<engine::Animator> anim;
    float speed_rot = 0;
    float speed_move = 0;
    // Seconds allowed between the clicks of one chain.
    int term = 0;
    bool isJump = false;
    engine::Quat rot = engine::QuatIdentity;
    int clickCount = 0;
    float timer = 0;
    bool isTimer = false;

private:
    void Fire(const char* trigger);
    void Skill(int number);
};

} // namespace game
