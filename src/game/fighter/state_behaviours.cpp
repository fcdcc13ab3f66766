/*
 * Carries animator state changes over to the fighter: when the controller enters or leaves a
 * state, the behaviour placed on it writes the fighter's state or calls the matching handler in
 * CharacterControl. The behaviours keep no link to a fighter; the handlers look him up through
 * FighterOf at the moment of the change and do nothing when there is none.
 */
#include "game/fighter/private/state_behaviours.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "game/fighter/character_control.h"

namespace game {

CharacterControl* FighterOf(engine::Animator& animator) {
    engine::Transform* parent = animator.transform().Parent();
    // The animator sits on a child of the fighter, so the search goes one level up and no further;
    // an animator on a root object gives null.
    return parent != nullptr ? parent->gameObject().GetComponent<CharacterControl>() : nullptr;
}

void ChangeState::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_checkGrabCondition", _checkGrabCondition);
    visitor.Field("_animStates", _animStates);
}

void ChangeState::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    (void)state;
    CharacterControl* fighter = FighterOf(animator);
    if (fighter == nullptr) {
        return;
    }
    using enum AnimStates;
    // The early return also skips the driver call below, so an animation that reaches IDLE while
    // the fighter is held neither frees him nor wakes his driver.
    if (_checkGrabCondition && StateSet{KNOCKDOWN, GRAB, GRABBED}.Contains(fighter->_state)) {
        return;
    }
    fighter->_state = _animStates;
    // A landing puts the fighter straight back to IDLE without passing through ToIDLE (which ignores a
    // fighter still marked as jumping); its enemy driver must still be told, or it would wait for good.
    if (_animStates == IDLE) {
        fighter->ResumeEnemyDriver();
    }
}

void JumpState::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    (void)state;
    if (CharacterControl* fighter = FighterOf(animator)) {
        fighter->Jumping();
    }
}

void KnockDownState::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    (void)state;
    if (CharacterControl* fighter = FighterOf(animator)) {
        fighter->KnockDown();
    }
}

void PoweringUpScr::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    (void)state;
    if (CharacterControl* fighter = FighterOf(animator)) {
        fighter->PoweringUpStart();
    }
}

void PoweringUpScr::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    (void)state;
    if (CharacterControl* fighter = FighterOf(animator)) {
        fighter->PoweringUpEnd();
    }
}

void StateMachineScr::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    (void)state;
    if (CharacterControl* fighter = FighterOf(animator)) {
        fighter->ToIDLE();
    }
}

void RegisterFighterStateBehaviours() {
    // These strings are the lookup keys, so a renamed class must keep its old string or the
    // controller files must change with it.
    engine::RegisterStateBehaviour<ChangeState>("ChangeState");
    engine::RegisterStateBehaviour<JumpState>("JumpState");
    engine::RegisterStateBehaviour<KnockDownState>("KnockDownState");
    engine::RegisterStateBehaviour<PoweringUpScr>("PoweringUpScr");
    engine::RegisterStateBehaviour<StateMachineScr>("StateMachineScr");
}

} // namespace game
