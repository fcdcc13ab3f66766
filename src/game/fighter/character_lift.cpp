// The fighter carrying an object: finding one in front, lifting it into the hand, the carrying pose,
// throwing it and dropping it when the carrier is hit or seized.

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_log.h"
#include "game/fighter/fighter_drivers.h"

namespace game {

namespace {

// LiftObject multiplies the z part by _direction, so one offset serves both facings: at facing 1
// the box centre lies at z + 0.5, at facing -1 at z - 0.5.
constexpr engine::Vec3 LiftProbeOffset{0, 1, 0.5f};
// These are half sizes: the box is 2 wide, 2 high and 0.4 deep, so at facing 1 it spans z + 0.3 to
// z + 0.7.
constexpr engine::Vec3 LiftProbeHalfExtents{1.0f, 1.0f, 0.2f};
// Where the object sits in the hand: the hero holds it overhead, tilted back; a thug carries it in
// front of him, its own size away from the hand.
constexpr engine::Vec3 HeroHold{0, -0.4f, 0};
constexpr engine::Vec3 HeroHoldTilt{0, 0, -75};
constexpr float EnemyHoldOffset = -0.4f;
constexpr int CarryLayer = 1;

} // namespace

// Searches without changing the fighter's state or the object. A null result can go straight to
// Lift, which ignores it.
BreakableObj* CharacterControl::LiftObject() {
    const engine::Vec3 centre =
        transform().Position() + engine::Vec3(LiftProbeOffset.x, LiftProbeOffset.y,
                                              LiftProbeOffset.z * static_cast<float>(_direction));
    engine::Physics::OverlapBox(centre, LiftProbeHalfExtents, HitLayerMask, _probeColliders);
    for (engine::Collider* collider : _probeColliders) {
        engine::GameObject& target = collider->gameObject();
        // A negative layer index rejects every collider. Hits on other layers are skipped, so they
        // do not end the search the way an unliftable object does.
        if (DestroyableObjectLayer < 0 || target.Layer() != DestroyableObjectLayer) {
            continue;
        }
        BreakableObj* object = target.GetComponent<BreakableObj>();
        if (object != nullptr && object->_liftable && !object->_lifted && !object->_throwed &&
            !object->Broken()) {
            return object;
        }
        // The first object in front decides: one that cannot be lifted is not reached past.
        return nullptr;
    }
    return nullptr;
}

// Starts the pick-up but leaves the object where it is. Lifting then parents it to the hand, and
// Lifted ends the lock and sets the carrying pose.
void CharacterControl::Lift(BreakableObj* object) {
    if (object == nullptr) {
        return;
    }
    // Update clears _attackLock in states other than ATTACK, PICK and LIFT, so the lock needs the
    // LIFT state set below to survive the next frame.
    _attackLock = true;
    _lifting = true;
    _state = AnimStates::LIFT;
    object->_lifted = true;
    _liftedObj = object;
    // On the Item layer the object no longer passes the destroyable-layer tests in LiftObject and
    // OnCollisionEnter.
    if (const int item = engine::Layers::NameToLayer("Item"); item >= 0) {
        object->gameObject().SetLayer(item);
    }
    if (FightLog* log = FightLog::Of(*this)) {
        log->Lifted(*this);
    }
    SetAnimationState("Lift", object->_liftAnimation);
}

void CharacterControl::Lifting() {
    PlayGenderedSFX("Jump");
    BreakableObj* object = _liftedObj.Get();
    if (object == nullptr) {
        return;
    }
    engine::Transform& held = object->transform();
    // Parent first: the local position and rotation set below are relative to the hand holder, or
    // to the fighter when it has none.
    held.SetParent(RightHandWeaponHolder ? &RightHandWeaponHolder->transform() : &transform(), true);
    if (_playerControl) {
        held.SetLocalPosition(HeroHold);
        held.SetLocalRotation(engine::QuatFromEuler(HeroHoldTilt));
    } else {
        // The offset grows with the object: a local x scale of 2 gives -0.8.
        held.SetLocalPosition(engine::Vec3(EnemyHoldOffset * held.LocalScale().x, 0, 0));
        held.SetLocalRotation(engine::QuatIdentity);
    }
}

// Frees attacks but leaves _lifting set. While it is set, Jump throws the object and combos and
// guarding are refused.
void CharacterControl::Lifted() {
    _attackLock = false;
    PlayGenderedSFX("Land");
    BreakableObj* object = _liftedObj.Get();
    engine::Animator* animator = _animator.Get();
    if (object == nullptr || animator == nullptr) {
        return;
    }
    animator->SetOverrideClip("Idle", object->_liftOwerWriteAnimation._animation);
    animator->SetOverrideClip("LiftLayer", object->_liftOwerWriteAnimation._animation);
    animator->SetLayerWeight(CarryLayer, 1);
}

// Starts the throw. The object stays in the hand until LiftThrowed releases it.
void CharacterControl::LiftThrow() {
    BreakableObj* object = _liftedObj.Get();
    if (object == nullptr) {
        // The object went while carried (destroyed with its level, say): the hands are simply empty.
        LiftDrop();
        return;
    }
    _state = AnimStates::ATTACK;
    _attackLock = true;
    if (engine::Animator* animator = _animator.Get()) {
        // The carrying pose is undone before the attack clip starts.
        animator->SetOverrideClip("Idle", _idle._animation);
        animator->SetLayerWeight(CarryLayer, 0);
    }
    // A throw damage of 10 with a weapon multiplier of 1.5 gives 15, or 30 while powered up.
    object->_currentDamage = object->_throwDamage * _weaponDamageMuliplyer;
    if (_powerUpSpeedMultiplyer > 1) {
        object->_currentDamage *= 2;
    }
    SetAnimationState("Attack", object->_throwAttack.Attack);
}

void CharacterControl::LiftThrowed() {
    PlayGenderedSFX("Jump");
    PlaySFX("Whoosh");
    _attackLock = false;
    _lifting = false;
    // The pointer is taken before the reference is cleared, so the hands are free even if the
    // object has gone.
    BreakableObj* object = _liftedObj.Get();
    _liftedObj = nullptr;
    if (object == nullptr) {
        return;
    }
    if (FightLog* log = FightLog::Of(*this)) {
        log->Threw(*this);
    }
    object->_lifted = false;
    // Detached before Throw, so the object no longer follows the hand.
    object->transform().SetParent(nullptr, true);
    object->Throw(_direction, HitLayerMask);
}

// Also works with empty hands, which LiftThrow relies on. It leaves _state alone, so the caller
// decides what the fighter does next.
void CharacterControl::LiftDrop() {
    _attackLock = false;
    _lifting = false;
    if (BreakableObj* object = _liftedObj.Get()) {
        object->_lifted = false;
        object->transform().SetParent(nullptr, true);
        object->Drop(_direction);
    }
    _liftedObj = nullptr;
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetOverrideClip("Idle", _idle._animation);
        animator->SetLayerWeight(CarryLayer, 0);
    }
}

} // namespace game
