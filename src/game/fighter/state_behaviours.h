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

// Placed on the knocked-down state: the fighter's knock-down handling is told when the fighter lies
// on the floor. The relay is added together with that handling.
class KnockDownState : public engine::StateBehaviour {};

// Placed on the powering-up state: the power-up handling is told when the state is entered and left.
// The relay is added together with that handling.
class PoweringUpScr : public engine::StateBehaviour {};

// Placed where the controller hands the fighter back to free play: the fighter's return to IDLE runs
// on entering. The relay is added together with the fighter's reaction handling.
class StateMachineScr : public engine::StateBehaviour {};

// Registers the behaviours above by type name, for controller files.
void RegisterFighterStateBehaviours();

} // namespace game
