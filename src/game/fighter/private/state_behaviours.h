#pragma once

#include "engine/anim/state_behaviour.h"
#include "game/fighter/anim_states.h"

namespace game {

class CharacterControl;

// The fighter on the parent of the object carrying `animator`, or null.
CharacterControl* FighterOf(engine::Animator& animator);

// Writes a fixed fighter state when its controller state is entered.
class ChangeState : public engine::StateBehaviour {
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

    // When set, a fighter lying on the floor, grabbing or grabbed keeps its state.
    bool _checkGrabCondition = false;
    AnimStates _animStates = AnimStates::IDLE;
};

// Starts the jump proper (state, sound, dust, push) when the jump state is entered.
class JumpState : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};

// Placed on the knocked-down state: the fighter lies on the floor (KnockDown) when it is entered.
class KnockDownState : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};

// Placed on the powering-up state: the power-up starts when it is entered and its framing ends when
// it is left.
class PoweringUpScr : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};

// Placed where the controller hands the fighter back to free play: the fighter returns to IDLE when it
// is entered.
class StateMachineScr : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};

// Registers the behaviours above by type name, for controller files.
void RegisterFighterStateBehaviours();

} // namespace game
