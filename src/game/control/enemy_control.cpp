#include "game/control/enemy_control.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/fighter/character_control.h"
#include "game/fighter/weapons.h"

namespace game {

namespace {

constexpr float GrabPauseMin = 0.1f, GrabPauseMax = 0.5f;
constexpr float StopDistanceMin = 0.75f, StopDistanceMax = 1.5f;
constexpr float MoveSpeedSpread = 0.3f;
constexpr float DefenceSeconds = 0.5f;
constexpr float CounterDelayMin = 0.2f, CounterDelayMax = 0.5f;

bool Roll(int percent) {
    return engine::Random::Global().Range(0, 100) <= percent;
}

bool CoinFlip() {
    return engine::Random::Global().Range(0, 2) == 1;
}

} // namespace

void EnemyControl::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_boss", _boss);
    visitor.Field("_health", _health);
    visitor.Field("_punchPower", _punchPower);
    visitor.Field("_kickPower", _kickPower);
    visitor.Field("_weaponTecnique", _weaponTecnique);
    visitor.Field("_name", _name);
    visitor.Field("_seeDistance", _seeDistance);
    visitor.Field("_combatRate", _combatRate);
    visitor.Field("_attackFreq", _attackFreq);
    visitor.Field("_comboAttackFreq", _comboAttackFreq);
    visitor.Field("_grabFreq", _grabFreq);
    visitor.Field("_flyingGrabFreq", _flyingGrabFreq);
    visitor.Field("_defenceFreq", _defenceFreq);
    visitor.Field("_eskivFreq", _eskivFreq);
    visitor.Field("_avoidGrabFreq", _avoidGrabFreq);
    visitor.Field("_jumpAttackFreq", _jumpAttackFreq);
    visitor.Field("_flyingAttackFreq", _flyingAttackFreq);
    visitor.Field("_canPickWeapon", _canPickWeapon);
    visitor.Field("_canLift", _canLift);
    visitor.Field("_canAttackWhilePlayerInAir", _canAttackWhilePlayerInAir);
    visitor.Field("destinationPos", destinationPos);
    visitor.Field("_stopDistance", _stopDistance);
    visitor.Field("_moveSpeed", _moveSpeed);
    visitor.Field("_combatLock", _combatLock);
    visitor.Field("_iSaw", _iSaw);
    visitor.Field("_jumpingAtackInProgress", _jumpingAtackInProgress);
    visitor.Field("_gonnaPickWeapon", _gonnaPickWeapon);
    visitor.Field("_dontMove", _dontMove);
    visitor.Field("_orangeCount", _orangeCount);
    visitor.Field("_orangeCounts", _orangeCounts);
    visitor.Field("_characterControl", _characterControl);
    visitor.Field("_playerCharacterControl", _playerCharacterControl);
    visitor.Field("_canPickableWeapons", _canPickableWeapons);
    visitor.Field("bodyPos", bodyPos);
}

void EnemyControl::AwakeProc() {
    _characterControl = GetComponent<CharacterControl>();
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->AwakeProc();
    }
    Seed();
}

void EnemyControl::SetValues() {
    CharacterControl* fighter = _characterControl.Get();
    if (fighter == nullptr) {
        return;
    }
    fighter->_maximumHealth = fighter->_currentHealth = _health;
    fighter->_punchDamage = _punchPower / 3.0f;
    fighter->_kickDamage = _kickPower * 0.5f;
    fighter->_grabDamage = (fighter->_punchDamage + fighter->_kickDamage) * 0.5f;
    fighter->_weaponDamageMuliplyer = _weaponTecnique;
}

void EnemyControl::Seed() {
    auto& random = engine::Random::Global();
    _stopDistance = random.Range(StopDistanceMin, StopDistanceMax);
    const float speed = _characterControl ? _characterControl->_speed : 0.0f;
    _moveSpeed = random.Range(speed - MoveSpeedSpread, speed + MoveSpeedSpread);
    _jumpingAtackInProgress = false;
    CombatLock();
}

// The decisions of a free enemy (seeing, approaching, choosing attacks) come with the enemy AI; until
// then an enemy reacts to the fight but starts nothing on its own.
void EnemyControl::UpdateProc() {}

void EnemyControl::CombatLock() {
    _combatLock = true;
    CancelInvoke("CombatUnLock");
    const bool grabbing = _characterControl && _characterControl->_state == AnimStates::GRAB;
    const float pause = grabbing ? engine::Random::Global().Range(GrabPauseMin, GrabPauseMax)
                                 : engine::Random::Global().Range(_combatRate.x, _combatRate.y);
    Invoke("CombatUnLock", pause, [this] { CombatUnLock(); });
}

void EnemyControl::CombatUnLock() {
    _combatLock = false;
}

void EnemyControl::JumpingAttack() {
    CharacterControl* fighter = _characterControl.Get();
    if (fighter == nullptr) {
        return;
    }
    if (CoinFlip()) {
        fighter->KickCombo();
    } else {
        fighter->PunchCombo();
    }
}

void EnemyControl::CancelJumpingAttackInvoke() {
    CancelInvoke("JumpingAttack");
    CancelInvoke("Attack");
}

void EnemyControl::Defence() {
    if (CharacterControl* fighter = _characterControl.Get(); fighter != nullptr && Roll(_defenceFreq)) {
        fighter->Defence(true);
        CancelInvoke("DefenceOff");
        Invoke("DefenceOff", DefenceSeconds, [this] { DefenceOff(); });
    }
}

void EnemyControl::DefenceOff() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->Defence(false);
    }
}

void EnemyControl::AvoidGrab() {
    if (Roll(_avoidGrabFreq)) {
        AvoidGrabbing();
    }
}

void EnemyControl::AvoidGrabbing() {
    CharacterControl* fighter = _characterControl.Get();
    if (fighter == nullptr) {
        return;
    }
    if (CoinFlip()) {
        fighter->Defence(true);
        CancelInvoke("DefenceOff");
        Invoke("DefenceOff", DefenceSeconds, [this] { DefenceOff(); });
    } else if (CoinFlip()) {
        fighter->KickCombo();
    } else {
        fighter->PunchCombo();
    }
}

void EnemyControl::AttackAfterEskiv() {
    CancelInvoke("Attack");
    Invoke("Attack", engine::Random::Global().Range(CounterDelayMin, CounterDelayMax), [this] { Attack(); });
}

void EnemyControl::Attack() {
    CharacterControl* fighter = _characterControl.Get();
    if (fighter == nullptr) {
        return;
    }
    fighter->ToIDLE();
    if (CoinFlip()) {
        fighter->KickCombo();
    } else {
        fighter->PunchCombo();
    }
}

} // namespace game
