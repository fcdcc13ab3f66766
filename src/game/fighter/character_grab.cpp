// Grabs: seizing the opponent in front, the chain of grab hits driven by the clips' "GrabHit" and
// "GrabReaction" events, the struggle, the escape window and the release of both fighters.

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_log.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/fighter_drivers.h"

#include <cmath>

namespace game {

namespace {

// The probe box sits 1 up and 1 ahead of the root; z is multiplied by `_direction` in GrabFight().
// With the half extents below it spans 0.7 to 1.3 ahead, but just 0.1 to either side in depth, so
// both fighters must stand nearly in the same lane.
constexpr engine::Vec3 GrabProbeOffset{0, 1, 1};
constexpr engine::Vec3 GrabProbeHalfExtents{0.1f, 1.7f, 0.3f};
constexpr float GrabHeightTolerance = 0.5f;
constexpr float BlockedGrabEscape = 0.25f;
constexpr float GrabHitShake = 0.1f;
constexpr float GrabKnockOutSlowMotion = 0.2f;
// Seconds on the floor when a ground hold ends before its last step; a completed chain uses the
// opponent's own `_standUpTime` instead.
constexpr float EarlyReleaseStandUp = 0.75f;
constexpr float GrabberInvulnerable = 0.5f;

} // namespace

// Without a stage this is false, so callers go on to the framing calls, which then do nothing for
// the same reason.
bool CharacterControl::SpecialBossLevel() const {
    const FightStage* stage = Stage();
    return stage != nullptr && stage->SpecialBossScene();
}

void CharacterControl::CloserFraming() const {
    if (FightStage* stage = Stage()) {
        stage->FrameCloser();
    }
}

void CharacterControl::FightFraming() const {
    if (FightStage* stage = Stage()) {
        stage->FrameFight();
    }
}

// Speed, mirror and clip are written before the trigger, so the controller enters the state with
// its values in place. A null `clip` leaves the slot's present clip alone, and the trigger still
// fires.
void CharacterControl::PlayOnSlot(const std::string& slot, engine::AnimationClip* clip, float speed) {
    SetAnimFloat(slot + "Speed", speed);
    SetAnimBool(slot + "Mirror", false);
    if (_animator && clip != nullptr) {
        _animator->SetOverrideClip(slot, clip);
    }
    SetAnimTrigger(slot);
}

// The chain's progress is `_comboInd`, kept in the GrabSet itself. GrabReaction() can push it one
// past the end, so it is clamped here: with 3 steps, index 3 yields step 2. Null means no grab is
// chosen or it has no steps.
const GrabAnimations* CharacterControl::CurrentGrabStep() const {
    const GrabSet* grab = _currentGrab;
    if (grab == nullptr || grab->_grabbCombos.empty()) {
        return nullptr;
    }
    const int last = static_cast<int>(grab->_grabbCombos.size()) - 1;
    return &grab->_grabbCombos[static_cast<size_t>(std::clamp(grab->_comboInd, 0, last))];
}

void CharacterControl::GrabCombo(bool flyingGrab) {
    // An existing hold is tested before CantGrab(), so the next hit of a running chain does not
    // depend on whether a new grab could start.
    if (_grabbed) {
        GrabAttack();
        return;
    }
    if (CantGrab()) {
        return;
    }
    if (_lifting) {
        LiftThrow();
        return;
    }
    // Remembered for ChooseGrab(), which picks between the flying and standing lists once an
    // opponent is found.
    _flyingGrab = flyingGrab;
    Grab();
}

// Returns the first match in the query's order, not the nearest. The query fills
// `_probeColliders`, which other probes reuse, so its contents must not be relied on after another
// probe runs.
CharacterControl* CharacterControl::GrabFight() const {
    const engine::Vec3 position = transform().Position();
    const engine::Vec3 centre = position + engine::Vec3(GrabProbeOffset.x, GrabProbeOffset.y,
                                                        GrabProbeOffset.z * static_cast<float>(_direction));
    engine::Physics::OverlapBox(centre, GrabProbeHalfExtents, HitLayerMask, _probeColliders);
    for (engine::Collider* collider : _probeColliders) {
        engine::GameObject& target = collider->gameObject();
        if (target.Layer() == DestroyableObjectLayer) {
            continue;
        }
        CharacterControl* fighter = target.GetComponent<CharacterControl>();
        // The fighter's own collider can lie in the box, hence the test against `this`. The height
        // limit is strict: a difference of exactly 0.5 is out of reach.
        if (fighter != nullptr && fighter != this &&
            std::abs(fighter->transform().Position().y - position.y) < GrabHeightTolerance) {
            return fighter;
        }
    }
    return nullptr;
}

// An opponent takes priority over a liftable object, and an object over the empty grab. The empty
// grab on finding nothing is for the hero alone; an enemy fighter then does nothing.
void CharacterControl::Grab() {
    if (CharacterControl* enemy = GrabFight()) {
        SetAnimFloat("Speed", 0);
        // The hero closes on empty hands when the opponent is already marked as grabbed, rather
        // than trying to take over the hold.
        if (_playerControl && enemy->_iamGrabbed && !_attackLock) {
            GrabEmpty();
        } else {
            Grabbing(enemy);
        }
        return;
    }
    if (BreakableObj* object = LiftObject()) {
        SetAnimFloat("Speed", 0);
        Lift(object);
        return;
    }
    if (_playerControl && !_attackLock) {
        GrabEmpty();
    }
}

// Plays from IDLE only and takes the attack lock, which keeps Grab() from starting another empty
// grab until the lock is released.
void CharacterControl::GrabEmpty() {
    if (_state != AnimStates::IDLE) {
        return;
    }
    _attackLock = true;
    PlayOnSlot("Attack", _grabEmpty._animation, _grabEmpty._animationSpeed * _powerUpSpeedMultiplyer);
}

void CharacterControl::Grabbing(CharacterControl* enemy) {
    using enum AnimStates;
    // GRABBED is among the refused states, so a fighter has one holder at a time. KNOCKDOWN is
    // absent on purpose of the ground grabs: a lying opponent can be seized, one still falling or
    // rising cannot.
    if (enemy == nullptr || _grabbed ||
        StateSet{JUMP, AIR, KNOCKINGDOWN, STANDINGUP, JUMPATTACK, GRABBED, DEATH}.Contains(enemy->_state)) {
        return;
    }
    if (enemy->_lifting) {
        enemy->LiftDrop();
    }
    if (_playerControl) {
        HeroSeizes(*enemy);
    } else {
        _standingGrabCount = 0;
    }
    // The side is fixed at the moment of seizing; PinHeldFighter() uses it, so a later change of
    // `_direction` does not swing the opponent across.
    _grabbedDirection = _direction;
    // A lying opponent may have a stand-up pending, which would otherwise raise it in the middle
    // of a ground hold.
    enemy->CancelStandUpInvoke();
    enemy->SetAnimBool("StandUp", false);
    _enemyCharacterControl = enemy;
    enemy->_iamGrabbed = true;

    ChooseGrab(*enemy);

    if (enemy->_state == ATTACK) {
        // The opponent struck first: the hands close on nothing, and the view is the fight's again.
        GrabEmpty();
        FightFraming();
        return;
    }
    if (_currentGrab == nullptr || _currentGrab->_grabbCombos.empty()) {
        // A fighter without grabs of this kind cannot hold anyone; nothing of the hold has begun.
        enemy->_iamGrabbed = false;
        _enemyCharacterControl = nullptr;
        GrabEmpty();
        return;
    }
    // `_grabbed` is still false here, so GrabHit() and GrabReaction() ignore the clip's events and
    // a blocked grab deals no damage. Escape() ends it after 0.25 seconds, using step 0 for the
    // release clips.
    if (enemy->_state == DEFENCE) {
        // Blocked: the first grab clip plays, then both let go.
        _currentGrab->_comboInd = 0;
        CancelInvoke("Escape");
        Invoke("Escape", BlockedGrabEscape, [this] { Escape(); });
        const GrabAnimations& first = _currentGrab->_grabbCombos.front();
        PlayOnSlot("Attack", first.Attack, first._animSpeed);
        return;
    }
    Hold(*enemy);
}

// Runs before Grabbing() looks at the opponent's state, so attempts that end up blocked or beaten
// by a strike count too.
void CharacterControl::HeroSeizes(CharacterControl& enemy) {
    if (!SpecialBossLevel()) {
        CloserFraming();
    }
    // A switched-off dummy does not struggle.
    EnemyDriver* driver = enemy.DecidingEnemyDriver();
    // Counts 0 and 1 call AvoidGrab() and are raised; at 2 the count stops and further seizures
    // call AvoidGrabbing().
    if (_standingGrabCount <= 1) {
        ++_standingGrabCount;
        if (driver != nullptr) {
            driver->AvoidGrab();
        }
    } else if (driver != nullptr) {
        driver->AvoidGrabbing();
    }
}

// A lying opponent gets a ground grab even when a flying one was requested. `_currentGrab` is null
// afterwards if the chosen list is empty, so the caller must check it.
void CharacterControl::ChooseGrab(CharacterControl& enemy) {
    const std::vector<GrabSet*>* list = nullptr;
    if (enemy._state == AnimStates::KNOCKDOWN) {
        _groundGrab = true;
        list = &_groundGrabs;
    } else {
        _groundGrab = false;
        enemy.SetAnimBool("KnockingDown", false);
        list = _flyingGrab ? &_flyingGrabs : &_standingGrabs;
    }
    _currentGrab = nullptr;
    if (!list->empty()) {
        _currentGrab =
            (*list)[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(list->size())))];
    }
}

// Needs a `_currentGrab` with at least one step. GRAB and GRABBED are set as a pair, because
// GrabCheck() treats any other combination as a hold that is breaking up.
void CharacterControl::Hold(CharacterControl& held) {
    using enum AnimStates;
    CharacterControl* enemy = &held;
    _grabbed = true;
    if (FightLog* log = FightLog::Of(*this)) {
        log->Grabbed(*this);
    }
    // Must be cleared before GrabbingAttack() below, which returns at once while a reaction is
    // awaited.
    _waitingGrabReaction = false;
    _state = GRAB;
    enemy->_state = GRABBED;
    SetAnimBool("Grab", true);
    enemy->SetAnimBool("Grab", true);
    _currentGrab->_comboInd = 0;
    if (engine::Transform* model = ModelTransform(); model != nullptr && enemy->ModelTransform() != nullptr) {
        const engine::Vec3 to = enemy->ModelTransform()->Position() - model->Position();
        // Models at practically the same z keep their rotation, as there is no side to turn to.
        // Otherwise a model at z 3 with the opponent at z 2 gives -1 and turns to 180 degrees.
        if (std::abs(to.z) > 1e-4f) {
            // Facing stays along the level: only the side the opponent is on matters.
            _rot = to.z > 0 ? 0.0f : 180.0f;
            model->SetRotation(engine::QuatFromEuler(engine::Vec3(0, _rot, 0)));
        }
    }
    // ChangeDirection() turns towards the last attacker, so the attack direction has to be set
    // first.
    enemy->_attackDirection = _direction;
    enemy->ChangeDirection();
    enemy->DropWeapon();
    enemy->SetUIHealth();
    GrabbingAttack();
}

void CharacterControl::GrabAttack() {
    SetAnimFloat("Speed", 0);
    GrabbingAttack();
}

// Starts the current step on both fighters. `_waitingGrabReaction` admits one step at a time:
// requests made while the clips run are dropped, until GrabReaction() opens the gate again.
void CharacterControl::GrabbingAttack() {
    if (_waitingGrabReaction) {
        return;
    }
    const GrabAnimations* step = CurrentGrabStep();
    CharacterControl* enemy = _enemyCharacterControl.Get();
    if (step == nullptr || enemy == nullptr) {
        return;
    }
    // The next hit came within the escape window, so the pending release is called off.
    CancelInvoke("Escape");
    _waitingGrabReaction = true;
    // The step overrides what ChooseGrab() set: a standing grab whose step is grounded leaves the
    // opponent lying when SetRelease() runs.
    _groundGrab = step->_grounded;
    enemy->SetAnimBool("KnockingDown", step->_grounded);
    PlayOnSlot("Attack", step->Attack, step->_animSpeed);
    if (step->AttackIdle != nullptr && _animator) {
        _animator->SetOverrideClip("GrabIdle", step->AttackIdle);
    }
    // Both clips run at the step's one speed, which keeps grabber and opponent in time with each
    // other.
    enemy->PlayOnSlot("Reaction", step->Reaction, step->_animSpeed);
    if (step->ReactionIdle != nullptr && enemy->_animator) {
        enemy->_animator->SetOverrideClip("GrabIdle", step->ReactionIdle);
    }
}

void CharacterControl::GrabHit() {
    CharacterControl* enemy = _enemyCharacterControl.Get();
    const GrabAnimations* step = CurrentGrabStep();
    if (!_grabbed || enemy == nullptr || step == nullptr) {
        return;
    }
    if (const HeroDriver* player = _playerControl.Get(); player != nullptr && !player->PoweredUp()) {
        AddPowerUp(_powerUpAttackValue);
    }
    enemy->ShowHitEffect(step->_hitPosition);
    enemy->PlaySFX("HeavyHit");
    // The health is clamped at 0, so a blow larger than what is left still meets the exact zero
    // that IsDeath() tests for.
    enemy->SetHealth(-_grabDamage);
    CameraShake(GrabHitShake);
    if (enemy->IsDeath()) {
        CancelInvoke("Escape");
        SetRelease();
        return;
    }
    // The index has not advanced yet at the impact: in a 3-step grab the knock-out cry belongs to
    // index 2, and indexes 0 and 1 give "Hurt".
    const int last = static_cast<int>(_currentGrab->_grabbCombos.size()) - 1;
    if (_currentGrab->_comboInd >= last) {
        if (enemy->_playerControl) {
            enemy->PlayGenderedSFX("PlayerKO");
        } else {
            enemy->PlayGenderedSFX("EnemyKO");
            SlowMotion(GrabKnockOutSlowMotion);
        }
    } else {
        enemy->PlayGenderedSFX("Hurt");
    }
}

// Advances the chain. With 3 steps, the first reaction moves the index to 1 and gives the grabber
// `_releaseTime` to ask for the next hit before Escape() runs; the third moves it to 3 and
// releases at once.
void CharacterControl::GrabReaction() {
    CharacterControl* enemy = _enemyCharacterControl.Get();
    if (!_grabbed || enemy == nullptr || _currentGrab == nullptr || enemy->_state == AnimStates::DEATH) {
        return;
    }
    _waitingGrabReaction = false;
    ++_currentGrab->_comboInd;
    if (_currentGrab->_comboInd < static_cast<int>(_currentGrab->_grabbCombos.size())) {
        CancelInvoke("Escape");
        Invoke("Escape", _currentGrab->_releaseTime, [this] { Escape(); });
        return;
    }
    SetRelease();
}

// Lets go with release clips. After a finished step the index already points at the next one, so
// the clips come from the step that was not played.
void CharacterControl::Escape() {
    ReleaseMe();
    ReleaseEnemy();
    SetRelease();
    PlaySFX("Whoosh");
    PlayGenderedSFX("Jump");
}

void CharacterControl::ReleaseMe() {
    if (const GrabAnimations* step = CurrentGrabStep(); step != nullptr && _currentGrab != nullptr) {
        PlayOnSlot("Attack", step->AttackRelease, _currentGrab->_releaseAnimSpeed);
    }
}

void CharacterControl::ReleaseEnemy() {
    CharacterControl* enemy = _enemyCharacterControl.Get();
    const GrabAnimations* step = CurrentGrabStep();
    if (enemy == nullptr || step == nullptr) {
        return;
    }
    // After a blocked grab the opponent is still guarding; the flag is dropped as it is pushed
    // into its release clip.
    enemy->SetAnimBool("Defence", false);
    enemy->PlayOnSlot("Reaction", step->ReactionRelease, _currentGrab->_releaseAnimSpeed);
}

// Ends the hold for both sides. `_enemyCharacterControl` and `_currentGrab` stay set, since
// GrabCheck() pins the opponent once more after this call.
void CharacterControl::SetRelease() {
    const int steps = _currentGrab != nullptr ? static_cast<int>(_currentGrab->_grabbCombos.size()) : 0;
    const int index = _currentGrab != nullptr ? _currentGrab->_comboInd : 0;
    if (CharacterControl* enemy = _enemyCharacterControl.Get()) {
        enemy->SetAnimBool("Grab", false);
        if (enemy->_state != AnimStates::DEATH) {
            if (_groundGrab) {
                enemy->_state = AnimStates::KNOCKDOWN;
                // With 3 steps, a release at index 1 gives 0.75 seconds on the floor, while index
                // 3, the completed chain, gives the full stand-up time.
                enemy->StandUpInvoke(index < steps ? EarlyReleaseStandUp : enemy->_standUpTime);
            } else {
                enemy->_state = AnimStates::HIT;
            }
        } else if (index < steps - 1) {
            const GrabAnimations* step = CurrentGrabStep();
            if (step != nullptr && step->AttackKO != nullptr) {
                PlayOnSlot("Attack", step->AttackKO, _currentGrab->_releaseAnimSpeed);
            }
        }
    }
    _attackLock = true;
    _state = AnimStates::ATTACK;
    SetAnimBool("Grab", false);
    _grabbed = false;
    _waitingGrabReaction = false;
    if (HeroDriver* player = _playerControl.Get()) {
        player->MakeInaktive(GrabberInvulnerable);
        if (!SpecialBossLevel()) {
            FightFraming();
        }
    }
}

void CharacterControl::GrabCheck() {
    CharacterControl* enemy = _enemyCharacterControl.Get();
    if (!_grabbed) {
        return;
    }
    if (enemy == nullptr) {
        // The held fighter is gone (destroyed with its level piece): the hold ends on the spot.
        CancelInvoke("Escape");
        _grabbed = false;
        _waitingGrabReaction = false;
        SetAnimBool("Grab", false);
        // A grabber that has already moved to another state keeps it; one still in GRAB goes to a
        // locked ATTACK.
        if (_state == AnimStates::GRAB) {
            _state = AnimStates::ATTACK;
            _attackLock = true;
        }
        return;
    }
    if (_state == AnimStates::GRABBED || enemy->_state == AnimStates::DEATH) {
        return;
    }
    if (_state == AnimStates::GRAB && enemy->_state == AnimStates::GRABBED) {
        PinHeldFighter();
        return;
    }
    CancelInvoke("Escape");
    // A grabber already jumping or attacking, or an opponent being knocked down, has its own
    // animation under way, which a release clip would interrupt.
    if (_state != AnimStates::JUMP && _state != AnimStates::ATTACK) {
        ReleaseMe();
    }
    if (enemy->_state != AnimStates::KNOCKINGDOWN) {
        ReleaseEnemy();
    }
    SetRelease();
    PinHeldFighter();
}

void CharacterControl::PinHeldFighter() {
    CharacterControl* enemy = _enemyCharacterControl.Get();
    engine::Transform* held = enemy != nullptr ? enemy->ModelTransform() : nullptr;
    if (held == nullptr || _currentGrab == nullptr) {
        return;
    }
    const engine::Vec3 grabber = transform().Position();
    // The root follows in depth as well: root motion carries only height and the level axis over.
    engine::Vec3 root = enemy->transform().Position();
    if (root.x != grabber.x) {
        root.x = grabber.x;
        enemy->transform().SetPosition(root);
    }
    // Height is left to the model. With the grabber at z 10, a `_grapPosition` of 0.8 and
    // direction -1, the opponent is held at z 9.2.
    held->SetPosition(
        engine::Vec3(grabber.x, held->Position().y,
                     grabber.z + _currentGrab->_grapPosition * static_cast<float>(_grabbedDirection)));
}

} // namespace game
