#include "game/fighter/fighter_assets.h"

#include "engine/anim/animation_clip.h"
#include "engine/resources/resources.h"

namespace game {

void AnimationO::Fields(engine::FieldVisitor& v) {
    v.Field("_animation", _animation);
    v.Field("_animationSpeed", _animationSpeed);
    v.Field("_mirrorAnimation", _mirrorAnimation);
}

void AttackO::Fields(engine::FieldVisitor& v) {
    v.Field("Attack", Attack);
    v.Field("_attackStyle", _attackStyle);
    v.Field("_attackType", _attackType);
    v.Field("_attackDirection", _attackDirection);
    v.Field("_hitPosition", _hitPosition);
    v.Field("_poweredAttack", _poweredAttack);
    v.Field("_knockDown", _knockDown);
    v.Field("CollSize", CollSize);
    v.Field("_customReactions", _customReactions);
}

void ComboMovement::Fields(engine::FieldVisitor& v) {
    v.Field("_delay", _delay);
    v.Field("_attack", _attack);
}

void ComboMovementSet::Fields(engine::FieldVisitor& v) {
    v.Field("_movements", _movements);
}

void ComboO::Fields(engine::FieldVisitor& v) {
    v.Field("_comboIndex", _comboIndex);
    v.Field("_movementSets", _movementSets);
}

void ComboSet::Fields(engine::FieldVisitor& v) {
    v.Field("_combos", _combos);
}

void AttackSet::Fields(engine::FieldVisitor& v) {
    v.Field("_comboStyle", _comboStyle);
    v.Field("_attacks", _attacks);
}

void ReactionSet::Fields(engine::FieldVisitor& v) {
    v.Field("_leftFaceWeak", _leftFaceWeak);
    v.Field("_rightFaceWeak", _rightFaceWeak);
    v.Field("_leftFaceHeavy", _leftFaceHeavy);
    v.Field("_rightFaceHeavy", _rightFaceHeavy);
    v.Field("_leftBodyWeak", _leftBodyWeak);
    v.Field("_rightBodyWeak", _rightBodyWeak);
    v.Field("_leftBodyHeavy", _leftBodyHeavy);
    v.Field("_rightBodyHeavy", _rightBodyHeavy);
    v.Field("_leftLegWeak", _leftLegWeak);
    v.Field("_rightLegWeak", _rightLegWeak);
    v.Field("_leftLegHeavy", _leftLegHeavy);
    v.Field("_rightLegHeavy", _rightLegHeavy);
    v.Field("_ground", _ground);
    v.Field("_leftFaceEskiv", _leftFaceEskiv);
    v.Field("_rightFaceEskiv", _rightFaceEskiv);
    v.Field("_bodyEskiv", _bodyEskiv);
    v.Field("_lowEskiv", _lowEskiv);
    v.Field("_diesGround", _diesGround);
    v.Field("_diesStandingUp", _diesStandingUp);
    v.Field("_diesStand", _diesStand);
}

void GrabAnimations::Fields(engine::FieldVisitor& v) {
    v.Field("Attack", Attack);
    v.Field("AttackIdle", AttackIdle);
    v.Field("AttackRelease", AttackRelease);
    v.Field("AttackKO", AttackKO);
    v.Field("Reaction", Reaction);
    v.Field("ReactionIdle", ReactionIdle);
    v.Field("ReactionRelease", ReactionRelease);
    v.Field("_grounded", _grounded);
    v.Field("_animSpeed", _animSpeed);
    v.Field("_hitPosition", _hitPosition);
}

void GrabSet::Fields(engine::FieldVisitor& v) {
    v.Field("_grapPosition", _grapPosition);
    v.Field("_releaseTime", _releaseTime);
    v.Field("_grabbCombos", _grabbCombos);
    v.Field("_releaseAnimSpeed", _releaseAnimSpeed);
    v.Field("_comboInd", _comboInd);
}

void RegisterFighterAssetKinds() {
    engine::Resources::RegisterRecordKind<AttackSet>();
    engine::Resources::RegisterRecordKind<ComboMovementSet>();
    engine::Resources::RegisterRecordKind<ComboSet>();
    engine::Resources::RegisterRecordKind<ReactionSet>();
    engine::Resources::RegisterRecordKind<GrabSet>();
}

} // namespace game
