// The fighter's frame: walking, facing, root motion, jumping, landing and the play-area clamp.

#include "engine/anim/animator.h"
#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/data/config.h"
#include "game/fighter/animation_events.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/fighter_drivers.h"

#include <algorithm>

namespace game {

namespace {

// DistanceToGround starts its ray this far above the pivot, so the result includes the lift: a
// pivot exactly on the floor reads 0.2. The two height thresholds below are compared with that
// raised value, so 0.5 means about 0.3 of real clearance and 1.0 about 0.8.
constexpr float GroundRayLift = 0.2f;
constexpr float GroundRayLength = 10;
constexpr float SpeedDampTime = 0.05f;
constexpr float JumpAllowedBelow = 0.5f;
constexpr float AirborneAbove = 1.0f;
constexpr float KnockDownSlide = 1.3f;

} // namespace

// Facing and clip motion belong to this child transform, while walking and the clamp move the
// root. It is null for a fighter without an animator transform, so callers test it first.
engine::Transform* CharacterControl::ModelTransform() const {
    return _animatorTransform ? &_animatorTransform->transform() : nullptr;
}

void CharacterControl::Update() {
    if (_dontRun) {
        return;
    }
    using enum AnimStates;
    // The safety net that frees a fighter whose attack was interrupted.
    if (!StateSet{ATTACK, PICK, LIFT}.Contains(_state)) {
        _attackLock = false;
        _flyingAttack = false;
        _backAttack = false;
    }
    SetAnimFloat("GroundDist", DistanceToGround());
    CheckTakeOff();
    CheckWeaponInRange();
    GrabCheck();
    AnimatorMovement();
    ShadowFollow();
    if (HeroDriver* player = _playerControl.Get(); player != nullptr && player->Enabled()) {
        player->UpdateProc();
    }
    if (EnemyDriver* enemy = DecidingEnemyDriver()) {
        enemy->UpdateProc();
    }
}

void CharacterControl::LateUpdate() {
    if (_dontRun) {
        return;
    }
    ClampToPlayArea();
}

void CharacterControl::ClampToPlayArea() {
    const FightStage* manager = _gamePlayManager.Get();
    if (manager == nullptr || !manager->_clampCharacterPositions) {
        return;
    }
    // Enemies keep a step inside the limits so they never stand on the screen's edge.
    const float inset = _playerControl ? 0.0f : 1.0f;
    transform().SetPosition(manager->InsidePlayArea(transform().Position(), _stayInStage, inset));
}

void CharacterControl::WalkAnimation(float value) {
    if (CantMove() || !_animator) {
        return;
    }
    // The damping time lets the walk blend ease towards the new value instead of jumping when the
    // input changes suddenly.
    _animator->SetFloat("Speed", value, SpeedDampTime, engine::Time::DeltaTime());
}

void CharacterControl::Movement(const engine::Vec3& axis) {
    if (CantMove()) {
        return;
    }
    // Depth input is mirrored: the camera looks at the level from +x, so "up" on the stick is -x.
    const float step = _speed * _powerUpSpeedMultiplyer * engine::Time::DeltaTime();
    const engine::Vec3 local(-axis.x * step, 0, axis.z * step);
    // The direction is taken from the root, and facing turns only the model, so the fighter's left
    // or right facing doesn't alter which way an axis moves it. At speed 3, multiplier 1 and a
    // frame of 0.02 s, a full axis moves it 0.06.
    transform().Translate(transform().TransformDirection(local));
}

void CharacterControl::LookatDirection() {
    if (CantRotate()) {
        return;
    }
    const float target = _direction == 1 ? 0.0f : 180.0f;
    // Each frame covers a fraction of the remaining angle. With _rotSpeed 10 and a 0.02 s frame
    // that is 0.2, so a turn from 0 to 180 goes to 36, then 64.8. Clamp01 keeps a long frame from
    // overshooting the target.
    _rot = engine::Lerp(_rot, target, engine::Clamp01(_rotSpeed * engine::Time::DeltaTime()));
    if (engine::Transform* model = ModelTransform()) {
        model->SetRotation(engine::QuatFromEuler(engine::Vec3(0, _rot, 0)));
    }
}

// Snaps the fighter round to face the blow, with no easing. Once _attackDirection is nonzero,
// FromBehind() is false after this call, so any test for a hit in the back has to come earlier.
void CharacterControl::ChangeDirection() {
    // Only a real attacker's facing turns the fighter; 0 means nobody has hit it yet.
    if (_attackDirection != 0) {
        _direction = -_attackDirection;
    }
    _rot = _direction == 1 ? 0.0f : 180.0f;
    if (engine::Transform* model = ModelTransform()) {
        model->SetRotation(engine::QuatFromEuler(engine::Vec3(0, _rot, 0)));
    }
}

void CharacterControl::AnimatorMovement() {
    engine::Transform* model = ModelTransform();
    KA_FAIL_NULL_MSG(model, "a fighter needs its model (the first child)");
    const engine::Vec3 drift = model->LocalPosition();
    if (drift == engine::Vec3(0)) {
        return;
    }
    model->SetLocalPosition(engine::Vec3(0));
    transform().SetPosition(transform().Position() + engine::Vec3(0, drift.y, drift.z));
}

bool CharacterControl::CantMove() const {
    return !AllowedStates::Move.Contains(_state);
}

bool CharacterControl::CantRotate() const {
    return !AllowedStates::Rotate.Contains(_state);
}

// Unlike CantAttack, this doesn't look at _attackLock; _comboStarts is what holds back a second
// combo here.
bool CharacterControl::CantCombo() const {
    return _comboStarts || _flyingAttack || _lifting || !AllowedStates::Combo.Contains(_state);
}

bool CharacterControl::CantAttack() const {
    return _attackLock || !AllowedStates::Attack.Contains(_state);
}

bool CharacterControl::CantJump() const {
    if (_flyingAttack || _lifting || !AllowedStates::Jump.Contains(_state)) {
        return true;
    }
    // The ray is cast last, after the cheap flag and state tests. A ray that finds nothing returns
    // 0 and therefore counts as standing on the ground.
    return DistanceToGround() > JumpAllowedBelow;
}

bool CharacterControl::CantGrab() const {
    return _attackLock || !AllowedStates::Grab.Contains(_state);
}

bool CharacterControl::CantDefence() const {
    return _flyingAttack || _lifting || !AllowedStates::Defence.Contains(_state);
}

bool CharacterControl::CantEskiv() const {
    return _flyingAttack || !AllowedStates::Eskiv.Contains(_state);
}

void CharacterControl::Jump() {
    // A fighter carrying an object throws it instead of jumping.
    if (_lifting) {
        LiftThrow();
        return;
    }
    if (!CantJump()) {
        // This only raises the request in the animator. The state change and the upward force
        // happen in Jumping(), which checks CantJump() again because the fighter may have been hit
        // in between.
        SetAnimBool("Jump", true);
    }
}

void CharacterControl::Jumping() {
    if (CantJump()) {
        // A request refused here would otherwise stay set and start a jump later, even from a hit.
        SetAnimBool("Jump", false);
        return;
    }
    SetAnimBool("Col2Ground", false);
    SetAnimBool("JumpAttacking", false);
    // A stand-up still pending from an earlier knock-down could otherwise fire after the landing
    // and pull the fighter into STANDINGUP.
    CancelStandUpInvoke();
    if (AnimationEvents* events = _animationEvents.Get()) {
        events->ShowDustEffectJump();
    }
    PlayGenderedSFX("Jump");
    SetAnimBool("Jump", false);
    _state = AnimStates::JUMP;
    if (engine::Rigidbody* body = _myRigidbody.Get()) {
        const float lift = _jumpForce * engine::Time::FixedDeltaTime() * Config::FORCE_MULTIPLYER;
        body->AddForce(engine::Vec3(0, lift, 0), engine::ForceMode::Force);
    }
}

void CharacterControl::AddForce(const engine::Vec2& force) {
    engine::Rigidbody* body = _myRigidbody.Get();
    KA_FAIL_NULL_MSG(body, "a fighter needs its Rigidbody");
    body->SetVelocity(engine::Vec3(0));
    const float scale = engine::Time::FixedDeltaTime() * Config::FORCE_MULTIPLYER;
    body->AddForce(engine::Vec3(0, force.y * scale, force.x * static_cast<float>(_attackDirection) * scale),
                   engine::ForceMode::Force);
}

// Returns the height measured from the lifted origin, or 0 both when the layer is unknown and when
// no floor lies within the ray's length. Callers read that 0 as grounded.
float CharacterControl::DistanceToGround() const {
    if (EnvironmentLayer < 0) {
        return 0;
    }
    const engine::Vec3 origin = transform().Position() + engine::Vec3(0, GroundRayLift, 0);
    const auto hit =
        engine::Physics::Raycast(origin, engine::Vec3(0, -1, 0), GroundRayLength, 1u << EnvironmentLayer);
    return hit ? hit->distance : 0.0f;
}

void CharacterControl::OnCollisionEnter(const engine::Collision& collision) {
    if (_dontRun || _state == AnimStates::DEATH || collision.gameObject == nullptr) {
        return;
    }
    if (EnvironmentLayer >= 0 && collision.gameObject->Layer() == EnvironmentLayer) {
        // Contacts are counted because a fighter can touch several pieces of floor at once:
        // standing across two gives 2, and stepping off one leaves 1, which is still support for
        // CheckTakeOff.
        ++_environmentContacts;
        OnEnvironmentContactBegin();
    } else if (DestroyableObjectLayer >= 0 && collision.gameObject->Layer() == DestroyableObjectLayer) {
        if (BreakableObj* object = collision.gameObject->GetComponent<BreakableObj>()) {
            OnDestroyableContactBegin(*object);
        }
    }
}

void CharacterControl::OnCollisionExit(const engine::Collision& collision) {
    if (_dontRun || _state == AnimStates::DEATH || collision.gameObject == nullptr) {
        return;
    }
    if (EnvironmentLayer >= 0 && collision.gameObject->Layer() == EnvironmentLayer) {
        // Enter events are skipped while _dontRun is set, so an exit can arrive without its enter;
        // the floor of 0 keeps the count from going negative.
        _environmentContacts = std::max(0, _environmentContacts - 1);
        OnEnvironmentContactEnd();
    }
}

void CharacterControl::OnEnvironmentContactBegin() {
    using enum AnimStates;
    AnimationEvents* events = _animationEvents.Get();
    if (StateSet{JUMP, AIR, ATTACK, JUMPATTACK}.Contains(_state)) {
        // The landing animation brings the fighter back to IDLE; the state stays until then.
        if (events != nullptr) {
            events->ShowDustEffectLand();
        }
        PlayGenderedSFX("Land");
        SetAnimBool("Col2Ground", true);
        SetAnimBool("JumpAttacking", false);
    } else if (_state == KNOCKINGDOWN) {
        // The slide reuses the force rolled when the fall began: 3.0 becomes 3.9. AddForce also
        // clears the falling speed, so the body skids along the floor. KnockDown then leaves
        // KNOCKINGDOWN, so a second contact doesn't start another slide.
        AddForce(engine::Vec2(KnockDownSlide * _knockDownForce, 0));
        KnockDown();
    }
}

void CharacterControl::OnDestroyableContactBegin(BreakableObj& object) {
    using enum AnimStates;
    if (_state == JUMP || _state == AIR) {
        object.Breake(_direction);
    } else if (_state == KNOCKINGDOWN) {
        object.Breake(-_direction);
    } else if (const EnemyDriver* enemy = DecidingEnemyDriver(); enemy != nullptr && _state == IDLE) {
        // An enemy walking into an object either picks it up or punches it out of the way; a
        // switched-off driver (a sparring dummy) decides nothing.
        if (enemy->CanLift() && engine::Random::Global().Range(0, 2) == 0) {
            GrabCombo(false);
        } else {
            PunchCombo();
        }
    }
}

void CharacterControl::CheckTakeOff() {
    // A resting contact can end a little before the fighter really leaves the edge (the physics
    // reports a contact only while the shapes touch); the take-off rule then applies as soon as the
    // floor drops away, so walking off a ledge always ends in AIR.
    if (_state == AnimStates::IDLE && _environmentContacts == 0 && DistanceToGround() > AirborneAbove) {
        _state = AnimStates::AIR;
        SetAnimBool("Col2Ground", false);
    }
}

void CharacterControl::OnEnvironmentContactEnd() {
    using enum AnimStates;
    if (_state == KNOCKINGDOWN || _state == JUMP) {
        SetAnimBool("Col2Ground", false);
    } else if (_state == IDLE && DistanceToGround() > AirborneAbove) {
        // Leaving one floor piece while standing on another also comes here; the height test keeps
        // that fighter in IDLE.
        _state = AIR;
        SetAnimBool("Col2Ground", false);
    }
}

} // namespace game
