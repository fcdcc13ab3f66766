// The fighter's attacks: the requests, combo chaining, scripted combos, the attack sequence, the hit
// box and the power-up.

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/text.h"
#include "game/fighter/animation_events.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_log.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/fighter_drivers.h"
#include "game/fighter/player_skill_base.h"
#include "game/fighter/weapons.h"

#include <algorithm>

namespace game {

namespace {

// Seconds a chain survives without a new combo-style attack; PrepeareAttack restarts this clock
// with each one.
constexpr float ComboTimeout = 1.0f;
constexpr float PowerPunchEffectSeconds = 1.0f;
constexpr float AirAttackAbove = 0.6f;
constexpr float AirAttackFirstCheck = 0.1f;
// x is the full reach ahead of the fighter, y the half height of the box, as DrawHitBox reads
// them.
constexpr engine::Vec2 GroundProbe{1.0f, 1.7f};
constexpr float HitBoxHeight = 1.0f;
constexpr float HitShake = 0.1f;
constexpr float ComboHitShake = 0.2f;
constexpr float PowerUpSpeed = 1.2f;
constexpr float PowerAttackCameraEffect = -1.0f;
constexpr float ComboStartCameraEffect = 0.5f;

// Callers use the result as an index, which relies on Range leaving out its upper bound: a count
// of 3 gives 0, 1 or 2.
int RandomIndex(size_t count) {
    return engine::Random::Global().Range(0, static_cast<int>(count));
}

} // namespace

FightStage* CharacterControl::Stage() const {
    return _gamePlayManager.Get();
}

void CharacterControl::CameraEffect(float amount) const {
    if (FightStage* stage = Stage()) {
        stage->CameraEffect(amount);
    }
}

void CharacterControl::CameraShake(float scale) const {
    if (FightStage* stage = Stage()) {
        stage->CameraShake(scale);
    }
}

void CharacterControl::SlowMotion(float seconds) const {
    if (FightStage* stage = Stage()) {
        stage->SlowMotion(seconds);
    }
}

// Fighters without glows pass through unharmed: AwakeProc makes the two objects for the hero
// alone, and empty handles are skipped.
void CharacterControl::SetHandGlows(bool on) {
    for (engine::Ref<engine::GameObject>* glow : {&powerUpEffectLeft, &powerUpEffectRight}) {
        if (engine::GameObject* object = glow->Get()) {
            object->SetActive(on);
        }
    }
}

// --- The requests -------------------------------------------------------------------------------

bool CharacterControl::GrabAttack(bool punchType) {
    // True means the grab has used up the request, even when no attack starts, so the caller must
    // stop there. False leaves the request to the caller's other choices.
    if (_state != AnimStates::GRAB) {
        return false;
    }
    if (_waitingGrabReaction) {
        return true;
    }
    // An opponent held on the ground gets the ground sets, and the chain index is left as it was.
    if (_groundGrab) {
        StartAttack(punchType ? _groundPunches : _groundKicks);
        return true;
    }
    std::vector<AttackSet*>& sets = punchType ? _punches : _kicks;
    if (sets.empty()) {
        return true;
    }
    int& index = punchType ? _punchInd : _kickInd;
    index = RandomIndex(sets.size());
    const AttackSet* set = sets[static_cast<size_t>(index)];
    if (set != nullptr) {
        // The chain index jumps to the set's last attack, so a combo-style set plays its finisher
        // on the held opponent. With four attacks it becomes 3; a counted hit then makes it 4,
        // which is past the end, and the next standing press starts over at 0.
        _comboInd = std::max(0, static_cast<int>(set->_attacks.size()) - 1);
    }
    StartAttack(set);
    return true;
}

void CharacterControl::StartAttack(const AttackSet* set) {
    if (set != nullptr) {
        PrepeareAttack(*set);
    }
}

void CharacterControl::PunchCombo() {
    PunchOrKick(true);
}

void CharacterControl::KickCombo() {
    PunchOrKick(false);
}

// The order of the tests is the priority: a lifted object is thrown first, then come the held
// opponent, the air, a held weapon, an opponent lying in front and last the standing combo. Each
// earlier case takes the whole request.
void CharacterControl::PunchOrKick(bool punch) {
    if (CantAttack()) {
        return;
    }
    if (_lifting) {
        LiftThrow();
        return;
    }
    // Damage is stored before any attack begins because Check4Hit reads it later, when the blow
    // lands.
    _currentDamage = punch ? _punchDamage : _kickDamage;
    if (GrabAttack(punch)) {
        return;
    }
    SetAnimFloat("Speed", 0);
    if (_state == AnimStates::JUMP || _state == AnimStates::AIR) {
        // Too close to the floor the press is swallowed: the return below stands outside this
        // test, so a jumping fighter does not fall through to a standing attack.
        if (DistanceToGround() > AirAttackAbove) {
            StartAttack(punch ? _jumpPunches : _jumpKicks);
        }
        return;
    }
    // Punches use a held weapon; kicks never do.
    if (punch && WeaponAction()) {
        return;
    }
    const AttackSet* ground = punch ? _groundPunches : _groundKicks;
    if (GroundFight() && ground != nullptr && !ground->_attacks.empty()) {
        StartAttack(ground);
        return;
    }
    std::vector<AttackSet*>& sets = punch ? _punches : _kicks;
    std::vector<AttackSet*>& otherSets = punch ? _kicks : _punches;
    int& index = punch ? _punchInd : _kickInd;
    int& otherIndex = punch ? _kickInd : _punchInd;
    // The other button's set is drawn afresh on each press, while _comboInd is shared by both
    // buttons. After two counted punches the index is 2, so a kick plays the third attack of the
    // kick set drawn here, or restarts the chain if that set has only two.
    otherIndex = RandomIndex(otherSets.size());
    if (sets.empty()) {
        return;
    }
    // The stored index can come from loaded data or from a draw made elsewhere, so it is brought
    // into range before it is used.
    index = std::clamp(index, 0, static_cast<int>(sets.size()) - 1);
    const AttackSet* current = sets[static_cast<size_t>(index)];
    // A null set counts as having no attacks, which makes the next test restart the chain with a
    // new draw.
    const int count = current != nullptr ? static_cast<int>(current->_attacks.size()) : 0;
    if (_comboInd >= count) {
        _comboInd = 0;
        index = RandomIndex(sets.size());
    } else if (_comboInd == 0) {
        // A new set is drawn only at the start of a chain; at later steps the index stays, so the
        // chain runs on within one set.
        index = RandomIndex(sets.size());
    }
    if (_test) {
        index = static_cast<int>(sets.size()) - 1;
    }
    StartAttack(sets[static_cast<size_t>(index)]);
}

void CharacterControl::SpecialAttack(const AttackSet* set, float damage, bool flying, bool punchType) {
    if (CantAttack()) {
        return;
    }
    if (_lifting) {
        LiftThrow();
        return;
    }
    // A special request while holding an opponent is a plain punch or kick on him.
    _currentDamage = punchType ? _punchDamage : _kickDamage;
    if (GrabAttack(punchType)) {
        return;
    }
    _currentDamage = damage;
    SetAnimFloat("Speed", 0);
    // Raised only once the request has got past the lifted object and the grab, and lowered again
    // by AttackLock.
    if (flying) {
        _flyingAttack = true;
    }
    StartAttack(set);
}

void CharacterControl::PowerPunchCombo() {
    // With a _punchDamage of 10 this stores 20, and Check4Hit makes that 40 while the power-up
    // multiplier is above 1.
    SpecialAttack(_powerPunchs, 2 * _punchDamage, false, true);
}

void CharacterControl::FlyingPunchCombo() {
    // A _punchDamage of 10 gives 15 here.
    SpecialAttack(_flyingPunchs, 1.5f * _punchDamage, true, true);
}

void CharacterControl::FlyingKickCombo() {
    SpecialAttack(_flyingKicks, 1.5f * _kickDamage, true, false);
}

void CharacterControl::BackPunchCombo() {
    SpecialAttack(_punchBacks, _punchDamage, false, true);
}

void CharacterControl::BackKickCombo() {
    SpecialAttack(_kickBacks, _kickDamage, false, false);
}

// --- Playing an attack --------------------------------------------------------------------------

void CharacterControl::PrepeareAttack(const AttackSet& set) {
    if (set._attacks.empty()) {
        return;
    }
    if (set._comboStyle) {
        // A special set kept in combo style may be reached with a chain index past its end; it then
        // plays its last attack rather than reading past the set.
        const size_t index = std::min(static_cast<size_t>(std::max(0, _comboInd)), set._attacks.size() - 1);
        StartSequence(MakeAttack(set._attacks[index]));
        // The pending reset has to go first, so that the time runs from the latest attack. With
        // attacks at 0 and 0.8 seconds the chain ends at 1.8; the first timer would have cut it at
        // 1.0.
        CancelInvoke("CancelCombo");
        Invoke("CancelCombo", ComboTimeout, [this] { CancelCombo(); });
        return;
    }
    // Outside combo style any attack of the set may come up, and neither the chain index nor its
    // timer is touched.
    StartSequence(MakeAttack(set._attacks[static_cast<size_t>(RandomIndex(set._attacks.size()))]));
}

// The attack is kept by reference and by pointer, not copied, so it must outlive both this
// sequence and the later Check4Hit calls that read it.
engine::Sequence CharacterControl::MakeAttack(const AttackO& attack) {
    // Emptying the list lets the new attack strike targets the last one already met. Clearing the
    // weapon keeps a bare-handed blow from wearing it.
    _hitBefore.clear();
    _usedWeapon = nullptr;
    _state = AnimStates::ATTACK;
    _attackLock = true;
    _currentAttackObject = &attack;
    if (attack._attackStyle == AttackStyle::PowerAttack) {
        // The mirror flag lives in the shared attack asset: every fighter using it sees the last write.
        auto& mirror = const_cast<AttackO&>(attack).Attack._mirrorAnimation;
        if (_playerControl) {
            CameraEffect(PowerAttackCameraEffect);
            PlayGenderedSFX("PowerUp");
            SetHandGlows(true);
            CancelInvoke("EndPowerPunchEffect");
            Invoke("EndPowerPunchEffect", PowerPunchEffectSeconds, [this] { EndPowerPunchEffect(); });
            // The hero's clip is mirrored when he faces -1, the other fighters' when they face 1.
            // The flag must be written before SetAnimationState passes it to the animator.
            mirror = _direction != 1;
        } else {
            mirror = _direction == 1;
        }
    }
    SetAnimationState("Attack", attack.Attack);
    if (attack._attackType != AttackType::JumpAttack) {
        co_return;
    }
    SetAnimBool("JumpAttacking", true);
    _state = AnimStates::JUMPATTACK;
    // The first test waits a moment; after that the box is tested each frame until other code
    // changes the state. _hitBefore keeps this polling from striking one collider twice.
    co_await engine::WaitForSeconds{AirAttackFirstCheck};
    while (_state == AnimStates::JUMPATTACK) {
        Check4Hit();
        co_await engine::NextFrame{};
    }
}

void CharacterControl::CancelCombo() {
    _comboInd = 0;
}

// Releases the lock that MakeAttack sets, which also lets a waiting ComboStarting go on.
void CharacterControl::AttackLock() {
    _attackLock = false;
    _flyingAttack = false;
    if (_backAttack) {
        _backAttack = false;
        // A back attack ends by turning the body to its facing again, with the same pairs
        // AwakeProc sets: 0 for direction 1, 180 for -1.
        _rot = _direction == 1 ? 0.0f : 180.0f;
    }
}

void CharacterControl::EndPowerPunchEffect() {
    const HeroDriver* player = _playerControl.Get();
    // During a power-up the glows belong to it, so the short effect of a power attack must not
    // switch them off; PowerUpEnd does.
    if (player != nullptr && player->PoweredUp()) {
        return;
    }
    if (powerUpEffectLeft && powerUpEffectLeft->ActiveSelf()) {
        SetHandGlows(false);
    }
}

// --- Scripted combos ----------------------------------------------------------------------------

bool CharacterControl::CheckCombo(const std::string& comboIndex) {
    // At most three characters keeps the number between 0 and 999, so the conversion below cannot
    // overflow.
    if (CantCombo() || comboIndex.empty() || comboIndex.size() > 3 || _combo == nullptr) {
        return false;
    }
    // std::stoi alone would accept a sign or leading spaces and throw on letters. Leading zeros
    // are fine: "012" looks for combo 12.
    if (!std::all_of(comboIndex.begin(), comboIndex.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const int code = std::stoi(comboIndex);
    const auto& combos = _combo->_combos;
    const auto found = std::find_if(combos.begin(), combos.end(),
                                    [code](const ComboO& combo) { return combo._comboIndex == code; });
    if (found == combos.end()) {
        return false;
    }
    // The mean of both blows serves the whole combo, since its steps set no damage of their own:
    // 10 and 14 give 12.
    _currentDamage = (_punchDamage + _kickDamage) * 0.5f;
    _comboStarts = true;
    SetAnimFloat("Speed", 0);
    // The position in the list is passed on, not the combo's own number.
    StartSequence(ComboStarting(static_cast<int>(found - combos.begin())));
    return true;
}

engine::Sequence CharacterControl::ComboStarting(int index) {
    while (_attackLock) {
        co_await engine::NextFrame{};
    }
    CameraEffect(ComboStartCameraEffect);
    // The wait above may last many frames, so the list and the position are tested again here.
    if (_combo != nullptr && index >= 0 && static_cast<size_t>(index) < _combo->_combos.size()) {
        const ComboO& combo = _combo->_combos[static_cast<size_t>(index)];
        if (!combo._movementSets.empty()) {
            const ComboMovementSet* steps =
                combo._movementSets[static_cast<size_t>(RandomIndex(combo._movementSets.size()))];
            for (size_t i = 0; steps != nullptr && i < steps->_movements.size(); ++i) {
                // A fighter who has left the attack and idle states, by being knocked down for
                // instance, loses the remaining steps.
                if (_state != AnimStates::ATTACK && _state != AnimStates::IDLE) {
                    break;
                }
                const ComboMovement& step = steps->_movements[i];
                // Each step runs as a sequence of its own, and its delay, not the attack lock,
                // decides when the next begins. Every step empties _hitBefore, so one opponent can
                // be struck by each of them.
                StartSequence(MakeAttack(step._attack));
                co_await engine::WaitForSeconds{step._delay};
            }
        }
    }
    _comboStarts = false;
}

// --- Hit detection ------------------------------------------------------------------------------

void CharacterControl::DrawHitBox(const engine::Vec2& collSize, std::vector<engine::Collider*>& out) const {
    // The box starts at the fighter and reaches forward along z. With feet at the origin,
    // direction 1 and a size of (1, 1.7), it covers z from 0 to 1 and y from -0.7 to 2.7;
    // direction -1 gives z from -1 to 0.
    const engine::Vec3 centre =
        transform().Position() +
        engine::Vec3(0, HitBoxHeight, collSize.x * static_cast<float>(_direction) / 2);
    // The size's x is a full length and is halved, while its y is already a half height.
    const engine::Vec3 halfExtents(_hitZdistance, collSize.y, collSize.x / 2);
    engine::Physics::OverlapBox(centre, halfExtents, HitLayerMask, out);
}

bool CharacterControl::GroundFight() const {
    DrawHitBox(GroundProbe, _probeColliders);
    for (engine::Collider* collider : _probeColliders) {
        if (collider->gameObject().Layer() == DestroyableObjectLayer) {
            continue;
        }
        const auto* fighter = collider->gameObject().GetComponent<CharacterControl>();
        // Only a fighter already lying down counts; one still falling, in KNOCKINGDOWN, does not.
        if (fighter != nullptr && fighter->_state == AnimStates::KNOCKDOWN) {
            return true;
        }
    }
    return false;
}

// Tests the box once for the current attack and may run many times during it. Whatever the number
// of victims, one call adds at most 1 to the chain and takes at most one use from the weapon.
void CharacterControl::Check4Hit() {
    if (_currentAttackObject == nullptr) {
        return;
    }
    const AttackO& attack = *_currentAttackObject;
    DrawHitBox(attack.CollSize, _struckColliders);
    bool counted = false;
    for (engine::Collider* collider : _struckColliders) {
        const bool struckBefore = std::any_of(_hitBefore.begin(), _hitBefore.end(),
                                              [collider](const auto& ref) { return ref.Get() == collider; });
        if (struckBefore) {
            continue;
        }
        // Noted before the target is judged, so a fighter who cannot react now is not tried again
        // by this attack.
        _hitBefore.emplace_back(collider);
        engine::GameObject& target = collider->gameObject();
        if (target.Layer() == DestroyableObjectLayer) {
            // A broken object does not count towards the chain, but its presence in the box keeps
            // the chain from being reset below.
            if (BreakableObj* object = target.GetComponent<BreakableObj>();
                object != nullptr && !object->_lifted) {
                object->Breake(_direction);
            }
            continue;
        }
        CharacterControl* victim = target.GetComponent<CharacterControl>();
        if (victim == nullptr || !victim->CanReact(attack)) {
            continue;
        }
        if (_playerControl) {
            if (EnemyDriver* enemy = victim->_enemyControl.Get(); enemy != nullptr && enemy->Enabled()) {
                enemy->Defence();
            }
        }
        victim->_attackDirection = _direction;
        // Read before MakeReaction, which may change the state. A fighter down or falling still
        // takes the blow, but it does not advance the chain.
        if (victim->_state != AnimStates::KNOCKINGDOWN && victim->_state != AnimStates::KNOCKDOWN) {
            counted = true;
        }
        const float damage = _powerUpSpeedMultiplyer > 1 ? 2 * _currentDamage : _currentDamage;
        Weapons* weapon = _usedWeapon.Get();
        FightLog* log = FightLog::Of(*this);
        if (log != nullptr) {
            log->BeginStrike(this);
        }
        victim->MakeReaction(attack, damage, weapon, weapon != nullptr, true);
        if (log != nullptr) {
            log->EndStrike();
        }
    }
    // In test mode each call advances the chain, hit or miss, and the shake and weapon wear are
    // skipped.
    if (_test) {
        ++_comboInd;
        return;
    }
    // An empty box breaks the chain. Colliders struck earlier by this attack are still in the
    // list, so a repeated test over them does not.
    if (_struckColliders.empty()) {
        _comboInd = 0;
        return;
    }
    if (_playerControl) {
        _standingGrabCount = 0;
    }
    if (attack._attackStyle != AttackStyle::PowerAttack) {
        CameraShake(_comboStarts ? ComboHitShake : HitShake);
    }
    if (!counted) {
        return;
    }
    ++_comboInd;
    if (Weapons* weapon = _usedWeapon.Get()) {
        weapon->_useCount -= 1;
        // With three uses the weapon breaks on the third counted hit, provided _broken is set. The
        // test is for exactly 0, so a count that starts at 0 is already past it.
        if (weapon->_useCount == 0 && weapon->_broken) {
            weapon->BrokeWeapon();
            PlaySFX(weapon->_breakSound);
        }
    }
}

// --- Power-up -----------------------------------------------------------------------------------

void CharacterControl::PoweringUpStart() {
    // Leaving IDLE keeps OnSkill from starting a skill meanwhile. A missing stage costs only the
    // framing and its notice; the power-up itself still begins.
    _state = AnimStates::POWERINGUP;
    FightStage* stage = Stage();
    if (stage != nullptr) {
        stage->FramePowerUp();
    }
    PlayGenderedSFX("PowerUp");
    if (stage != nullptr) {
        stage->PowerUpStarted();
    }
    if (AnimationEvents* events = _animationEvents.Get()) {
        events->ShowDustEffectLand();
    }
    PowerUpStart();
}

// The multiplier and the glows stay on after this; PowerUpEnd takes them back.
void CharacterControl::PoweringUpEnd() {
    // The boss view keeps a push-in that is running; it ends by itself within half a second.
    FightFraming();
}

void CharacterControl::PowerUpStart() {
    // Besides speed, any multiplier above 1 doubles the damage in Check4Hit.
    _powerUpSpeedMultiplyer = PowerUpSpeed;
    // The animator keeps the idle and walk speeds it was given, so they are written again here:
    // 1.5 becomes 1.8. Other animations take up the multiplier when SetAnimationState next starts
    // them.
    SetAnimFloat("IdleSpeed", _idle._animationSpeed * PowerUpSpeed);
    SetAnimFloat("WalkSpeed", _walk._animationSpeed * _powerUpSpeedMultiplyer);
    SetHandGlows(true);
}

void CharacterControl::PowerUpEnd() {
    if (HeroDriver* player = _playerControl.Get()) {
        player->PowerUpEnded();
    }
    _powerUpSpeedMultiplyer = 1;
    SetAnimFloat("IdleSpeed", _idle._animationSpeed);
    SetAnimFloat("WalkSpeed", _walk._animationSpeed);
    SetHandGlows(false);
    if (FightStage* stage = Stage()) {
        stage->PowerUpEnded();
    }
}

void CharacterControl::OnSkill(int indexSkill) {
    if (_lifting) {
        // While carrying, a skill press means a throw, and it is lost if the fighter cannot attack
        // just now.
        if (!CantAttack()) {
            LiftThrow();
        }
        return;
    }
    if (_state == AnimStates::IDLE) {
        if (PlayerSkillBase* skills = _playerSkillBase.Get()) {
            skills->OnSkillStart(indexSkill);
        }
    }
}

} // namespace game
