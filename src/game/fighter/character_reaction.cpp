// What happens to a struck fighter: guard, dodge, damage, reaction clips, knock-down, getting up and
// death.

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/effects/flicker.h"
#include "game/fighter/animation_events.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_log.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/fighter_drivers.h"
#include "game/fighter/weapons.h"

namespace game {

namespace {

// The push ranges feed the x part of AddForce, which multiplies it by _attackDirection, so the
// victim slides the way the blow travels.
constexpr float DefendedPushMin = 1.5f, DefendedPushMax = 2.0f;
constexpr float EskivPushMin = 2.0f, EskivPushMax = 2.5f;
constexpr float HeavyPushMin = 0.5f, HeavyPushMax = 1.5f;
constexpr float KnockDownForceMin = 2.5f, KnockDownForceMax = 3.25f;
constexpr float KnockDownLiftMin = 2.0f, KnockDownLiftMax = 3.0f;
// Scales the upward part of a knock-down: a roll between 2 and 3 becomes 1 to 1.5 for a fighter
// hit in the air.
constexpr float AirborneLiftFactor = 0.5f;
constexpr float PlayerLockHeavy = 1.5f, PlayerLockNormal = 0.75f, PlayerLockStandUp = 0.5f;
constexpr float GroundHitStandUp = 0.2f;
constexpr float GuardBreakFactor = 0.5f;
constexpr float PoweredUpVictimFactor = 0.5f;
constexpr float PowerAttackShake = 0.25f, PowerAttackCameraEffect = 1.0f;
constexpr float KnockDownSlowMotion = 0.2f, PlayerDeathSlowMotion = 0.5f, EnemyDeathSlowMotion = 0.1f;
constexpr float DeathFlickerDelay = 1.5f;
constexpr float KnockDownLandingShake = 0.3f;

float RandomFloat(float a, float b) {
    return engine::Random::Global().Range(a, b);
}

} // namespace

void CharacterControl::AddPowerUp(float amount) const {
    if (FightStage* stage = _gamePlayManager.Get()) {
        stage->AddPowerUp(amount);
    }
}

void CharacterControl::ShowInfoText(const std::string& text) const {
    if (FightStage* stage = _gamePlayManager.Get()) {
        stage->ShowInfoText(text, _direction);
    }
}

EnemyDriver* CharacterControl::DecidingEnemyDriver() const {
    // A switched-off driver (a sparring dummy) makes no decisions: it neither blocks, dodges nor counters.
    EnemyDriver* enemy = _enemyControl.Get();
    return enemy != nullptr && enemy->Enabled() ? enemy : nullptr;
}

// _attackDirection is the way the blow travels. If it equals the victim's facing, the attacker
// stands behind; a value of 0 matches neither 1 nor -1 and counts as the front.
bool CharacterControl::FromBehind() const {
    return _attackDirection == _direction;
}

// MakeReaction does not ask this itself, so the check belongs before that call. KNOCKINGDOWN is in
// neither set: a falling fighter cannot react until landing turns it into KNOCKDOWN.
bool CharacterControl::CanReact(const AttackO& attack) const {
    (void)attack;
    if (lineWeb && lineWeb->ActiveInHierarchy()) {
        return false;
    }
    using enum AnimStates;
    // The hero's set lacks SKILL, so a hero in that state does not react, while other fighters do.
    if (const HeroDriver* player = _playerControl.Get()) {
        return !player->Inactive() &&
               StateSet{IDLE, JUMP, AIR, HIT, KNOCKDOWN, STANDINGUP, ATTACK, JUMPATTACK, DEFENCE, POWERINGUP}
                   .Contains(_state);
    }
    return StateSet{IDLE,   JUMP,       AIR,     HIT,        KNOCKDOWN, STANDINGUP,
                    ATTACK, JUMPATTACK, DEFENCE, POWERINGUP, SKILL}
        .Contains(_state);
}

// Runs one blow from start to finish: guard or dodge, damage, death, then a light, heavy or
// knock-down reaction. _attackDirection must be set beforehand, because FromBehind,
// ChangeDirection and AddForce all read it.
void CharacterControl::MakeReaction(const AttackO& attack, float damage, Weapons* weapon, bool cantEskiv,
                                    bool slowMotionEffect) {
    using enum AnimStates;
    HeroDriver* player = _playerControl.Get();
    if (player != nullptr && player->Inactive()) {
        return;
    }
    // A dead fighter is past every reaction (a thrown weapon or a skill may still reach it).
    if (_state == DEATH) {
        return;
    }
    // This comes before the guard and dodge test, so a carrier lets go of the object even when it
    // then avoids the blow.
    if (_lifting) {
        LiftDrop();
    }
    if (EnemyDriver* enemy = _enemyControl.Get()) {
        enemy->Interrupted();
    }
    ResetTriggers();
    SetAnimFloat("Speed", 0);

    // A working copy of the blow. GuardedOrDodged may weaken it and TakeHit may halve its damage,
    // while the attack itself stays unchanged.
    IncomingHit hit{damage, attack._poweredAttack, attack._knockDown, attack._attackType};
    if (GuardedOrDodged(attack, weapon, cantEskiv, hit)) {
        return;
    }
    float lift = 1;
    // Any blow that lands on an airborne fighter becomes a knock-down, even a light one. This must
    // be read before the reactions below overwrite _state.
    if (_state == JUMP || _state == AIR || _state == JUMPATTACK || _flyingAttack) {
        hit.knockDown = true;
        lift = AirborneLiftFactor;
    }
    TakeHit(attack, weapon, hit);
    // IsDeath carries out the death as well as testing for it, so a killed fighter must not go on
    // to a hit clip or a knock-down.
    if (IsDeath()) {
        return;
    }

    if (attack._attackStyle == AttackStyle::PowerAttack && _enemyControl) {
        CameraShake(PowerAttackShake);
        CameraEffect(PowerAttackCameraEffect);
    }

    // A light hit neither turns the fighter nor makes it drop its weapon.
    if (!hit.heavy && !hit.knockDown) {
        PlayGenderedSFX("Hurt");
        PlaySFX("NormalHit");
        PlayReactionClip(attack, false, hit.type);
        return;
    }
    // The victim turns towards the attacker before being pushed. With _attackDirection 1 it faces
    // -1 and the push goes towards +z, so it moves backwards.
    ChangeDirection();
    DropWeapon();
    PlaySFX("HeavyHit");
    if (!hit.knockDown) {
        PlayGenderedSFX("Hurt");
        AddForce(engine::Vec2(RandomFloat(HeavyPushMin, HeavyPushMax), 0));
        if (_enemyControl) {
            ShowInfoText("Powered!");
        }
        PlayReactionClip(attack, true, hit.type);
        return;
    }
    KnockedDownByHit(lift, slowMotionEffect);
}

// Returns true when the blow is fully dealt with and costs no health. False means TakeHit follows,
// with hit possibly weakened by a broken guard.
bool CharacterControl::GuardedOrDodged(const AttackO& attack, const Weapons* weapon, bool cantEskiv,
                                       IncomingHit& hit) {
    using enum AnimStates;
    const HeroDriver* player = _playerControl.Get();
    if (_state != DEFENCE) {
        if (hit.type == AttackType::GroundAttack || cantEskiv) {
            return false;
        }
        // The chance stays 0 for a fighter without a hero driver or an enabled enemy driver, so it
        // does not dodge. A chance of 30 succeeds on rolls 0 to 29.
        int chance = 0;
        if (player != nullptr) {
            chance = player->DodgeChance();
        } else if (const EnemyDriver* enemy = DecidingEnemyDriver()) {
            chance = enemy->DodgeChance();
        }
        if (!FromBehind() && engine::Random::Global().Range(0, 100) < chance && !_flyingAttack &&
            !CantEskiv()) {
            Eskiv(attack, false);
            return true;
        }
        return false;
    }
    // A guard does not cover the back: it drops and the blow keeps its full damage and strength.
    if (FromBehind()) {
        Defence(false);
        _state = HIT;
        return false;
    }
    if (player != nullptr) {
        // A guarding hero dodges without a roll whenever these conditions allow it. Otherwise an
        // unarmed blow is blocked, whether heavy or not.
        if (hit.type != AttackType::GroundAttack && !cantEskiv && !_flyingAttack && !CantEskiv()) {
            Eskiv(attack, true);
            return true;
        }
        if (weapon == nullptr) {
            DefendedHit(attack);
            return true;
        }
        // A weapon breaks the hero's guard the way a heavy blow breaks an enemy's: half damage, then an
        // ordinary hit. Defending it for free would make a weapon harmless to a blocker.
        Defence(false);
        _state = HIT;
        hit.damage *= GuardBreakFactor;
        hit.heavy = false;
        hit.knockDown = false;
        return false;
    }
    // An enemy's guard stops light blows outright, including those from a weapon.
    if (!hit.heavy && !hit.knockDown) {
        DefendedHit(attack);
        return true;
    }
    // A heavy blow breaks an enemy's guard: half damage, and a knock-down blow only staggers.
    Defence(false);
    _state = HIT;
    hit.damage *= GuardBreakFactor;
    // The order matters: heavy takes over knockDown before that is cleared. A knock-down blow
    // becomes heavy, while a merely heavy one becomes light.
    hit.heavy = hit.knockDown;
    hit.knockDown = false;
    // PlayReactionClip uses heavy face clips for every JumpAttack. As a FaceAttack, the weakened
    // blow gets the clips that match its heavy flag.
    if (hit.type == AttackType::JumpAttack) {
        hit.type = AttackType::FaceAttack;
    }
    return false;
}

// Applies effects, the hero's lock, the power meter and the health loss, but picks no reaction.
// MakeReaction checks for death right afterwards.
void CharacterControl::TakeHit(const AttackO& attack, const Weapons* weapon, IncomingHit& hit) {
    if (weapon != nullptr) {
        PlaySFX(weapon->_hitSound);
    }
    ShowHitEffect(attack._hitPosition);
    // A powered-up victim takes half damage, on top of any guard break: 20 becomes 10 after the
    // guard and 5 here.
    if (_powerUpSpeedMultiplyer > 1) {
        hit.damage *= PoweredUpVictimFactor;
    }
    if (HeroDriver* player = _playerControl.Get()) {
        _standingGrabCount = 0;
        // The lock length depends on the heavy flag alone, so a knock-down without that flag gets
        // the normal one.
        player->MakeInaktive(hit.heavy ? PlayerLockHeavy : PlayerLockNormal);
        AddPowerUp(-_powerUpHitValue);
    } else if (const FightStage* stage = _gamePlayManager.Get();
               stage != nullptr && !stage->HeroPowerUpOn()) {
        AddPowerUp(_powerUpAttackValue);
    }
    SetHealth(-hit.damage);
    if (FightLog* log = FightLog::Of(*this)) {
        log->Damaged(*this, hit.damage);
    }
}

// Sends the fighter flying. OnEnvironmentContactBegin sees KNOCKINGDOWN on landing, adds a slide
// and calls KnockDown, which schedules getting up.
void CharacterControl::KnockedDownByHit(float lift, bool slowMotionEffect) {
    _state = AnimStates::KNOCKINGDOWN;
    if (FightLog* log = FightLog::Of(*this)) {
        log->KnockedDown(*this);
    }
    if (_enemyControl) {
        ShowInfoText("Knockdown!!");
        PlayGenderedSFX("EnemyKO");
        if (slowMotionEffect) {
            SlowMotion(KnockDownSlowMotion);
        }
    } else if (_playerControl) {
        PlayGenderedSFX("PlayerKO");
    }
    SetAnimBool("KnockingDown", true);
    SetAnimBool("StandUp", false);
    SetAnimTrigger("KnockDown");
    // Kept in a member because the landing slide reuses it: a roll of 3 gives a slide force of
    // 3.9.
    _knockDownForce = RandomFloat(KnockDownForceMin, KnockDownForceMax);
    // AddForce zeroes the velocity first, so the throw does not depend on how the fighter was
    // moving.
    AddForce(engine::Vec2(_knockDownForce, RandomFloat(KnockDownLiftMin, KnockDownLiftMax) * lift));
}

// A full block pushes the fighter back without touching health or _state, so the guard stays up.
// SetUIHealth just refreshes the display.
void CharacterControl::DefendedHit(const AttackO& attack) {
    if (FightLog* log = FightLog::Of(*this)) {
        log->Blocked(*this);
    }
    PlaySFX("DefendHit");
    ShowDefendEffect(attack._hitPosition);
    AddForce(engine::Vec2(RandomFloat(DefendedPushMin, DefendedPushMax), 0));
    SetUIHealth();
}

// Performs a dodge already decided by GuardedOrDodged. outOfGuard means the fighter was guarding,
// so the guard has to be lowered first.
void CharacterControl::Eskiv(const AttackO& attack, bool outOfGuard) {
    if (outOfGuard) {
        Defence(false);
        _state = AnimStates::HIT;
    }
    const ReactionSet* reactions = _reactions;
    const std::vector<AnimationO>* clips = nullptr;
    // Jump attacks share the face clips. A ground attack, or a fighter without a reaction set,
    // leaves clips null: the push, sound and log still happen, but no dodge clip plays.
    if (reactions != nullptr) {
        switch (attack._attackType) {
        case AttackType::FaceAttack:
        case AttackType::JumpAttack:
            clips = attack._attackDirection == AttackDirection::Left ? &reactions->_leftFaceEskiv
                                                                     : &reactions->_rightFaceEskiv;
            break;
        case AttackType::BoddyAttack:
            clips = &reactions->_bodyEskiv;
            break;
        case AttackType::LegAttack:
            clips = &reactions->_lowEskiv;
            break;
        case AttackType::GroundAttack:
            break;
        }
    }
    if (FightLog* log = FightLog::Of(*this)) {
        log->Dodged(*this);
    }
    PlayGenderedSFX("Jump");
    AddForce(engine::Vec2(RandomFloat(EskivPushMin, EskivPushMax), 0));
    _attackLock = true;
    if (clips != nullptr) {
        PlayRandom("Attack", *clips);
    }
    if (!outOfGuard) {
        // An enemy with an enabled driver may follow its dodge with a counter; a dodge out of
        // guard gives no such chance.
        if (EnemyDriver* enemy = DecidingEnemyDriver()) {
            enemy->AttackAfterEskiv();
        }
    }
}

void CharacterControl::PlayRandom(const std::string& stateName, const std::vector<AnimationO>& list) {
    // An empty list leaves the current animation alone. Without this return the index below would
    // point past the end.
    if (list.empty()) {
        return;
    }
    // The upper bound is exclusive: a list of 3 clips gives index 0, 1 or 2.
    const int index = engine::Random::Global().Range(0, static_cast<int>(list.size()));
    SetAnimationState(stateName, list[static_cast<size_t>(index)]);
}

// The type is passed apart from the attack because a broken guard may have changed it.
void CharacterControl::PlayReactionClip(const AttackO& attack, bool heavy, AttackType type) {
    // A lying fighter keeps KNOCKDOWN, so the next blow still finds it on the ground and can use
    // the ground clips.
    const bool lying = _state == AnimStates::KNOCKDOWN;
    if (!lying) {
        _state = AnimStates::HIT;
    }
    // An attack's own clips replace the whole table below, including the restarted stand-up timer
    // of a ground hit.
    if (!attack._customReactions.empty()) {
        PlayRandom("Reaction", attack._customReactions);
        return;
    }
    const ReactionSet* r = _reactions;
    if (r == nullptr) {
        return;
    }
    const bool left = attack._attackDirection == AttackDirection::Left;
    const std::vector<AnimationO>* list = nullptr;
    switch (type) {
    case AttackType::FaceAttack:
        list = heavy ? (left ? &r->_leftFaceHeavy : &r->_rightFaceHeavy)
                     : (left ? &r->_leftFaceWeak : &r->_rightFaceWeak);
        break;
    case AttackType::BoddyAttack:
        list = heavy ? (left ? &r->_leftBodyHeavy : &r->_rightBodyHeavy)
                     : (left ? &r->_leftBodyWeak : &r->_rightBodyWeak);
        break;
    case AttackType::LegAttack:
        list = heavy ? (left ? &r->_leftLegHeavy : &r->_rightLegHeavy)
                     : (left ? &r->_leftLegWeak : &r->_rightLegWeak);
        break;
    case AttackType::GroundAttack:
        // Hitting a lying fighter replaces its pending stand-up with one after 0.2. One that is
        // not lying gets a heavy body clip from a random side and no timer.
        if (lying) {
            CancelStandUpInvoke();
            StandUpInvoke(GroundHitStandUp);
            list = &r->_ground;
        } else {
            list = engine::Random::Global().Range(0, 2) == 0 ? &r->_leftBodyHeavy : &r->_rightBodyHeavy;
        }
        break;
    case AttackType::JumpAttack:
        // The heavy flag is ignored here: a jump attack uses the heavy face clips even when the
        // blow is light.
        list = left ? &r->_leftFaceHeavy : &r->_rightFaceHeavy;
        break;
    }
    if (list != nullptr) {
        PlayRandom("Reaction", *list);
    }
}

// --- Health and death ---------------------------------------------------------------------------

void CharacterControl::SetHealth(float delta) {
    float health = _currentHealth + delta;
    // Written as a negated test so that NaN also becomes 0. IsDeath compares with exactly 0 and
    // depends on this clamp.
    if (!(health > 0)) {
        health = 0;
    }
    if (health > _maximumHealth) {
        health = _maximumHealth;
    }
    _currentHealth = health;
    FightStage* stage = _gamePlayManager.Get();
    if (_enemyControl && stage != nullptr) {
        stage->ShowHitText(_direction);
    }
    SetUIHealth();
}

// Sets IDLE directly because ToIDLE refuses to leave DEATH. The animator flags are cleared too, so
// the old knock-down or death pose is not requested again.
void CharacterControl::Revive() {
    _currentHealth = _maximumHealth;
    SetAnimBool("StandUp", false);
    SetAnimBool("KnockingDown", false);
    SetAnimBool("JumpAttacking", false);
    SetAnimBool("Death", false);
    _state = AnimStates::IDLE;
    _comboStarts = false;
    ResetTriggers();
    SetUIHealth();
}

// The stage receives health, power and defeat reports. Without one those calls are skipped and the
// position is not clamped.
void CharacterControl::EnterStage(FightStage* stage, bool stayInStage) {
    _gamePlayManager = stage;
    _stayInStage = stayInStage;
}

void CharacterControl::SetUIHealth() {
    FightStage* stage = _gamePlayManager.Get();
    if (stage == nullptr) {
        return;
    }
    if (_playerControl) {
        stage->ShowHeroHealth(_maximumHealth, _currentHealth);
    } else if (EnemyDriver* enemy = _enemyControl.Get()) {
        stage->ShowEnemyStatus(_maximumHealth, _currentHealth, enemy->DisplayName(), &gameObject());
    }
}

// More than a query: at zero health it carries out the whole death and returns true. MakeReaction
// turns away fighters already in DEATH, so a later blow does not repeat it.
bool CharacterControl::IsDeath() {
    if (_currentHealth != 0) {
        return false;
    }
    StopAllSequences();
    // The scripted combo's sequence ends here before it can clear its own flag.
    _comboStarts = false;
    // Drops the pending invokes, among them a stand-up that would otherwise come due on a dead
    // fighter.
    CancelInvoke();
    DropWeapon();
    if (_reactions != nullptr) {
        // The clip depends on how the fighter was placed when it died, so _state and KnockingDown
        // are read here, before the lines below overwrite them.
        if (_state == AnimStates::STANDINGUP) {
            PlayRandom("Die", _reactions->_diesStandingUp);
        } else if (_animator && _animator->GetBool("KnockingDown")) {
            PlayRandom("Die", _reactions->_diesGround);
        } else {
            PlayRandom("Die", _reactions->_diesStand);
        }
    }
    SetAnimBool("Death", true);
    PlaySFX("HeavyHit");
    if (FightLog* log = FightLog::Of(*this)) {
        log->Died(*this);
    }
    // Runs before _state becomes DEATH, so the drivers and the stage are told while the fighter
    // still holds its previous state.
    ReportDeath();
    _state = AnimStates::DEATH;
    // Cleared this late because the choice of death clip above needed it.
    SetAnimBool("KnockingDown", false);
    CancelStandUpInvoke();
    SetAnimBool("StandUp", false);
    return true;
}

// Ends at the hero's branch if there is a hero driver. A fighter with neither driver reports
// nothing.
void CharacterControl::ReportDeath() {
    FightStage* manager = _gamePlayManager.Get();
    if (HeroDriver* player = _playerControl.Get()) {
        player->HeroDied();
        PlayGenderedSFX("PlayerDeath");
        SlowMotion(PlayerDeathSlowMotion);
        if (manager != nullptr) {
            manager->PlayerDie();
        }
        return;
    }
    EnemyDriver* enemy = _enemyControl.Get();
    if (enemy == nullptr) {
        return;
    }
    ShowInfoText("Defeated");
    if (enemy->IsBoss()) {
        PlaySFX("BossDeath");
    } else {
        PlayGenderedSFX("EnemyDeath");
    }
    if (Flicker* flicker = _flicker.Get(); flicker != nullptr && gameObject().ActiveInHierarchy()) {
        flicker->StartSequence(flicker->FlickerCoroutine(DeathFlickerDelay));
    }
    SlowMotion(EnemyDeathSlowMotion);
    if (manager != nullptr) {
        manager->EnemyDefeated(*enemy);
    }
}

// --- Guard, effects, idle, knock-down and getting up --------------------------------------------

void CharacterControl::Defence(bool on) {
    if (on && CantDefence()) {
        return;
    }
    SetAnimBool("Defence", on);
    if (on) {
        _state = AnimStates::DEFENCE;
    }
}

void CharacterControl::ShowHitEffect(float height) {
    if (!_animationEvents) {
        _animationEvents = gameObject().GetComponentInChildren<AnimationEvents>(true);
    }
    if (AnimationEvents* events = _animationEvents.Get()) {
        events->ShowHitEffect(height);
    }
    if (engine::GameObject* custom = _customHitEffect.Get()) {
        custom->transform().SetPosition(transform().Position() + engine::Vec3(0, height, 0));
        // Off and on again restarts an effect that is still active from an earlier hit.
        custom->SetActive(false);
        custom->SetActive(true);
    }
}

void CharacterControl::ShowDefendEffect(float height) {
    if (AnimationEvents* events = _animationEvents.Get()) {
        events->ShowDefendEffect(height);
    }
}

// Returns the fighter to IDLE after an action. The listed states are left alone: a falling
// fighter, for example, must first land and pass through KNOCKDOWN.
void CharacterControl::ToIDLE() {
    using enum AnimStates;
    if (_dontRun || StateSet{IDLE, JUMP, KNOCKINGDOWN, GRABBED, DEATH}.Contains(_state)) {
        return;
    }
    // With no health left the fighter goes to the death pose instead of IDLE. This branch sets the
    // pose and state without calling ReportDeath.
    if (_currentHealth > 0) {
        _iamGrabbed = false;
        _state = IDLE;
        SetAnimBool("KnockingDown", false);
        SetAnimBool("JumpAttacking", false);
        // MakeReaction interrupted the driver when the blow arrived; it takes up its work again
        // here.
        ResumeEnemyDriver();
        return;
    }
    if (_reactions != nullptr) {
        PlayRandom("Die", _reactions->_diesStand);
    }
    SetAnimBool("Death", true);
    _state = DEATH;
}

void CharacterControl::ResumeEnemyDriver() {
    if (EnemyDriver* enemy = _enemyControl.Get()) {
        enemy->Resume();
    }
}

// Turns the fall into lying on the ground and starts the stand-up timer. A second call while lying
// returns early, so it does not restart that timer.
void CharacterControl::KnockDown() {
    if (_state == AnimStates::KNOCKDOWN || _state == AnimStates::DEATH) {
        return;
    }
    _state = AnimStates::KNOCKDOWN;
    _iamGrabbed = false;
    if (AnimationEvents* events = _animationEvents.Get()) {
        events->ShowDustEffectLand();
    }
    PlaySFX("Drop");
    PlayGenderedSFX("Land");
    CancelStandUpInvoke();
    StandUpInvoke(_standUpTime);
    SetAnimBool("Col2Ground", true);
    SetAnimBool("JumpAttacking", false);
    CameraShake(KnockDownLandingShake);
}

// Cancelling first leaves at most one stand-up pending. The name must match the one in
// CancelStandUpInvoke, or the cancel would miss it.
void CharacterControl::StandUpInvoke(float seconds) {
    CancelInvoke("StandUp");
    Invoke("StandUp", seconds, [this] { StandUp(); });
}

void CharacterControl::CancelStandUpInvoke() {
    CancelInvoke("StandUp");
}

// The timer may come due after the state has changed. An airborne or dead fighter ignores it, and
// a new fall gets its own timer from KnockDown.
void CharacterControl::StandUp() {
    using enum AnimStates;
    if (StateSet{JUMP, AIR, KNOCKINGDOWN, JUMPATTACK, DEATH}.Contains(_state)) {
        return;
    }
    if (HeroDriver* player = _playerControl.Get()) {
        player->MakeInaktive(PlayerLockStandUp);
    }
    // KnockingDown stays set while the fighter rises, which is why IsDeath tests STANDINGUP first.
    // ToIDLE clears the flag.
    _state = STANDINGUP;
    SetAnimBool("StandUp", true);
}

} // namespace game
