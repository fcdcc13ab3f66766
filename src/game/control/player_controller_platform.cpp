/*
 * Each frame polls keyboard and mouse and turns them into animator triggers and bools. Update
 * turns and moves the character first, then pins z to 0, so whatever drift the move left is
 * removed before the actions are read. isJump is the shared gate: Jump sets it, and until JumpEnd
 * clears it Update stops after the movement, so no attack, dodge, block or skill is read in the
 * air. Attack keeps its own chain state in clickCount, timer and isTimer, which therefore also
 * stands still during a jump.
 */
#include "game/control/player_controller_platform.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

const std::string Run = "Run";
// Indexed by skill number minus one, so the order here must follow the number keys.
const std::array<const char*, 8> SkillTriggers{"Skill1", "Skill2", "Skill3", "Skill4",
                                               "Skill5", "Skill6", "Skill7", "Skill8"};

} // namespace

void PlayerController_Platform::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("anim", anim);
    visitor.Field("speed_rot", speed_rot);
    visitor.Field("speed_move", speed_move);
    visitor.Field("term", term);
    visitor.Field("isJump", isJump);
    visitor.Field("rot", rot);
    visitor.Field("clickCount", clickCount);
    visitor.Field("timer", timer);
    visitor.Field("isTimer", isTimer);
}

void PlayerController_Platform::Start() {
    if (!anim) {
        anim = gameObject().GetComponentInChildren<engine::Animator>(true);
    }
    // Taking the present rotation as the target keeps the character facing as placed until a
    // direction key is held.
    rot = transform().Rotation();
}

// Without an animator the trigger is dropped, but callers still change their own state; Jump, for
// one, sets isJump all the same.
void PlayerController_Platform::Fire(const char* trigger) {
    if (engine::Animator* animator = anim.Get()) {
        animator->SetTrigger(trigger);
    }
}

void PlayerController_Platform::Update() {
    Rotate();
    engine::Vec3 position = transform().Position();
    position.z = 0;
    transform().SetPosition(position);
    if (isJump) {
        return;
    }
    Attack();
    Dodge();
    Jump();
    Block();
    Skill1();
    Skill2();
    Skill3();
    Skill4();
    Skill5();
    Skill6();
    Skill7();
    Skill8();
}

// D or W wins when opposite keys are held together, because the first branch is tested first.
void PlayerController_Platform::Rotate() {
    using engine::Input;
    if (Input::GetKey('d') || Input::GetKey('w')) {
        Move();
        rot = engine::QuatLookRotation(engine::Vec3(1, 0, 0));
    } else if (Input::GetKey('a') || Input::GetKey('s')) {
        Move();
        rot = engine::QuatLookRotation(engine::Vec3(-1, 0, 0));
    } else if (engine::Animator* animator = anim.Get()) {
        animator->SetBool(Run, false);
    }
    // The share of the remaining turn made this frame: speed_rot 10 at 0.02 s gives 0.2. The clamp
    // stops a long frame from turning past the target.
    const float t = std::clamp(speed_rot * engine::Time::DeltaTime(), 0.0f, 1.0f);
    transform().SetRotation(glm::slerp(transform().Rotation(), rot, t));
}

void PlayerController_Platform::Move() {
    engine::Animator* animator = anim.Get();
    if (isJump) {
        transform().Translate(transform().Forward() * speed_move * engine::Time::DeltaTime());
        if (animator != nullptr) {
            animator->SetBool(Run, false);
        }
    } else if (animator != nullptr) {
        // The run clip's root motion carries the character.
        animator->SetBool(Run, true);
    }
}

// With term 1, clicks at 0, 0.6 and 1.3 s have gaps of 0.6 and 0.7, so they fire Attack1, Attack2
// and Attack3. A gap of 1.2 s instead restarts the chain at Attack1.
void PlayerController_Platform::Attack() {
    if (isTimer) {
        timer += engine::Time::DeltaTime();
    }
    if (!engine::Input::GetKeyDown(engine::KeyCode::Mouse0)) {
        return;
    }
    const bool inTime = timer <= static_cast<float>(term);
    if (clickCount == 0) {
        Fire("Attack1");
        isTimer = true;
        clickCount = 1;
        return;
    }
    if (clickCount == 1 && inTime) {
        Fire("Attack2");
        clickCount = 2;
    } else if (clickCount == 2 && inTime) {
        Fire("Attack3");
        clickCount = 0;
        // The chain is over, so the clock stops; with timer zeroed below, the next chain starts
        // from 0.
        isTimer = false;
    } else {
        Fire("Attack1");
        clickCount = 1;
    }
    timer = 0;
}

void PlayerController_Platform::Dodge() {
    if (engine::Input::GetKeyDown(engine::KeyCode::LeftShift)) {
        Fire("Dodge");
    }
}

void PlayerController_Platform::Jump() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) {
        Fire("Jump");
        isJump = true;
    }
}

void PlayerController_Platform::JumpEnd() {
    isJump = false;
}

void PlayerController_Platform::Block() {
    if (engine::Animator* animator = anim.Get()) {
        animator->SetBool("Block", engine::Input::GetKey(engine::KeyCode::Mouse0 + 1));
    }
}

// number must be 1 to 8: it picks both the digit key and, less one, the trigger.
void PlayerController_Platform::Skill(int number) {
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha0 + number)) {
        Fire(SkillTriggers[static_cast<size_t>(number - 1)]);
    }
}

void PlayerController_Platform::Skill1() {
    Skill(1);
}
void PlayerController_Platform::Skill2() {
    Skill(2);
}
void PlayerController_Platform::Skill3() {
    Skill(3);
}
void PlayerController_Platform::Skill4() {
    Skill(4);
}
void PlayerController_Platform::Skill5() {
    Skill(5);
}
void PlayerController_Platform::Skill6() {
    Skill(6);
}
void PlayerController_Platform::Skill7() {
    Skill(7);
}
void PlayerController_Platform::Skill8() {
    Skill(8);
}

} // namespace game
