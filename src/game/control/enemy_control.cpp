#include "game/control/enemy_control.h"

#include "engine/core/camera.h"
#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/data/global_variables.h"
#include "game/fighter/banana.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/weapons.h"

#include <algorithm>

namespace game {

namespace {
// Room for the weapons lying about that a thug weighs up.
constexpr size_t WeaponListRoom = 8;

// Tuning of the thugs' pace. The seconds are scaled game time; the distances are world units between
// the enemy and the spot it walks to (a fighter's body is about one unit wide).
// The pause before the next action while holding the hero: short, so a grab's hits follow quickly.
constexpr float GrabPauseMin = 0.1f, GrabPauseMax = 0.5f;
// How close an enemy walks up before it stops to strike; re-rolled whenever it may decide again, so a
// crowd does not stand in one line.
constexpr float StopDistanceMin = 0.75f, StopDistanceMax = 1.5f;
// Walking speeds spread this much around the fighter's own, so enemies of one kind fall out of step.
constexpr float MoveSpeedSpread = 0.3f;
// A block is held this long, about one of the hero's blows.
constexpr float DefenceSeconds = 0.5f;
// The counter after a dodge comes within a human reaction time.
constexpr float CounterDelayMin = 0.2f, CounterDelayMax = 0.5f;
// Beyond arm's reach and within a few steps: the range of the approach moves (jumps, flying attacks,
// the throw of a carried object).
constexpr float MidRangeNear = 0.5f, MidRangeFar = 3.5f;
// A carried object is thrown from this near; a jump attack starts from this near.
constexpr float LiftThrowRange = 2.0f;
constexpr float JumpRange = 1.5f;
// The jump attack strikes this long after take-off, near the top of the jump.
constexpr float JumpingAttackDelay = 0.25f;
// The walk has arrived within this distance (it stops the walk animation).
constexpr float ArrivedWithin = 0.05f;

// Each call makes a fresh draw, so asking twice about the same chance can give two answers.
bool Roll(int percent) {
    return engine::Random::Global().Range(0, 100) <= percent;
}

// The integer Range leaves out its upper bound, so the draw is 0 or 1.
bool CoinFlip() {
    return engine::Random::Global().Range(0, 2) == 1;
}

} // namespace

// One list serves every visitor, so a field's name here is its key. The range checks come after
// the fields are visited, so on reading they test the new values.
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
    visitor.Field("_canPickBanana", _canPickBanana);
    visitor.Field("_pickBananaHealthPercent", _pickBananaHealthPercent);
    visitor.Field("_canLift", _canLift);
    visitor.Field("_canAttackWhilePlayerInAir", _canAttackWhilePlayerInAir);
    visitor.Field("destinationPos", destinationPos);
    visitor.Field("_stopDistance", _stopDistance);
    visitor.Field("_moveSpeed", _moveSpeed);
    visitor.Field("_combatLock", _combatLock);
    visitor.Field("_iSaw", _iSaw);
    visitor.Field("_jumpingAtackInProgress", _jumpingAtackInProgress);
    visitor.Field("_gonnaPickWeapon", _gonnaPickWeapon);
    visitor.Field("_gonnaPickBanana", _gonnaPickBanana);
    visitor.Field("_dontMove", _dontMove);
    visitor.Field("_orangeCount", _orangeCount);
    visitor.Field("_orangeCounts", _orangeCounts);
    visitor.Field("_characterControl", _characterControl);
    visitor.Field("_playerCharacterControl", _playerCharacterControl);
    visitor.Field("_canPickableWeapons", _canPickableWeapons);
    visitor.Field("bodyPos", bodyPos);
    visitor.RequireRange("_seeDistance", _seeDistance, 0.0f, 1000.0f);
    visitor.RequireRange("_pickBananaHealthPercent", _pickBananaHealthPercent, 0.0f, 100.0f);
    struct Chance {
        const char* name;
        int value;
    };
    // The chances are compared with draws from 0 to 99, so they share one percentage range; a new
    // chance belongs in this list too.
    for (const Chance& chance :
         {Chance{"_attackFreq", _attackFreq}, Chance{"_comboAttackFreq", _comboAttackFreq},
          Chance{"_grabFreq", _grabFreq}, Chance{"_flyingGrabFreq", _flyingGrabFreq},
          Chance{"_defenceFreq", _defenceFreq}, Chance{"_eskivFreq", _eskivFreq},
          Chance{"_avoidGrabFreq", _avoidGrabFreq}, Chance{"_jumpAttackFreq", _jumpAttackFreq},
          Chance{"_flyingAttackFreq", _flyingAttackFreq}}) {
        visitor.RequireRange(chance.name, chance.value, 0, 100);
    }
    // Seed and CombatLock draw the pause between these two bounds. Writing the test as a negated
    // "good" condition also rejects NaN, which fails every comparison.
    if (visitor.IsReading() && !(_combatRate.x >= 0 && _combatRate.x <= _combatRate.y)) {
        visitor.Reject("_combatRate", "the pause needs 0 <= lower bound <= upper bound");
    }
}

// The fighter is woken before Seed runs, because Seed reads the fighter's _speed to choose the
// walking speed.
void EnemyControl::AwakeProc() {
    // Reserved once; WeaponChecker clears the list without giving the room back, so a search
    // allocates only when it finds more candidates than this.
    _canPickableWeapons.reserve(WeaponListRoom);
    _characterControl = GetComponent<CharacterControl>();
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->AwakeProc();
    }
    Seed();
}

void EnemyControl::SetStrength(float health, float power, float technique) {
    _health = health;
    _punchPower = _kickPower = power;
    _weaponTecnique = technique;
    SetValues();
}

void EnemyControl::SetValues() {
    CharacterControl* fighter = _characterControl.Get();
    KA_FAIL_NULL_MSG(fighter, "an enemy's driver lost its fighter");
    fighter->SetStats({_health, _punchPower, _kickPower, _weaponTecnique});
    fighter->RefreshWeaponDamage();
}

// Draws this enemy's personal values. A fighter with _speed 2 walks at 1.7 to 2.3. The closing
// CombatLock makes the enemy wait out one pause before its first attack.
void EnemyControl::Seed() {
    auto& random = engine::Random::Global();
    _stopDistance = random.Range(StopDistanceMin, StopDistanceMax);
    const float speed = _characterControl ? _characterControl->_speed : 0.0f;
    _moveSpeed = random.Range(speed - MoveSpeedSpread, speed + MoveSpeedSpread);
    _jumpingAtackInProgress = false;
    CombatLock();
}

void EnemyControl::UpdateProc() {
    CharacterControl* fighter = _characterControl.Get();
    CharacterControl* player = _playerCharacterControl.Get();
    if (fighter == nullptr) {
        return;
    }
    // Any state but IDLE belongs to the move being played, so no new decision is made. Two cases
    // go on: a jumping attack keeps drifting the way the fighter faces, and a GRAB lets Combat
    // choose the follow-up.
    if (fighter->_state != AnimStates::IDLE) {
        _dontMove = true;
        if (_jumpingAtackInProgress) {
            fighter->Movement(engine::Vec3(0, 0, static_cast<float>(fighter->_direction)));
        } else if (fighter->_state == AnimStates::GRAB && player != nullptr) {
            Combat();
        }
        return;
    }
    // With the hero gone there is nobody to fight: the enemy idles.
    if (_dontMove || player == nullptr) {
        return;
    }
    // Sight is a latch: once the hero has come within _seeDistance the distance is not tested
    // again, and the enemy keeps chasing however far the hero runs.
    if (!_iSaw) {
        const float distance = glm::length(player->transform().Position() - fighter->transform().Position());
        if (!(distance < _seeDistance)) {
            return;
        }
        _iSaw = true;
    }
    // The order matters: going for a banana skips Combat for the frame, which would otherwise
    // measure its range to the banana as if the hero stood there.
    if (!GoForBanana() && !Combat()) {
        Movement();
    }
}

bool EnemyControl::CantCombo() {
    if (engine::Random::Global().Range(0, 100) >= _attackFreq || _combatLock) {
        return true;
    }
    const CharacterControl* player = _playerCharacterControl.Get();
    if (player == nullptr) {
        return true;
    }
    if (const HeroDriver* driver = player->_playerControl.Get(); driver != nullptr && driver->Inactive()) {
        return true;
    }
    using enum AnimStates;
    constexpr StateSet busy{KNOCKINGDOWN, ATTACK, JUMPATTACK, PICK, GRAB, SKILL};
    constexpr StateSet airborne{JUMP, AIR};
    return busy.Contains(player->_state) ||
           (!_canAttackWhilePlayerInAir && airborne.Contains(player->_state));
}

bool EnemyControl::Combat() {
    CharacterControl* fighter = _characterControl.Get();
    // Called from UpdateProc, which has the fighter.
    KA_FAIL_NULL_V_MSG(fighter, false, "an enemy's driver lost its fighter");
    // The choice, in this order. At mid range an approach move: the punch that works a single weapon
    // whose uses are counted out or throws a carried object, else a jump attack or a flying attack, each
    // on its own chance. Otherwise, once in reach (or while holding the hero): the punch that takes the
    // weapon it walked to, or a strike: a grab, one of its scripted combos, or a kick or a punch on a
    // coin flip. The chances are the enemy's own fields, so its level decides how it fights.
    const float d = glm::length(destinationPos - fighter->transform().Position());
    if (d > MidRangeNear && d <= MidRangeFar && !CantCombo()) {
        const auto& held = fighter->_holdedWeaopons;
        if (held.size() == 1 && held[0] && held[0]->_useCount <= 0) {
            fighter->PunchCombo();
            return true;
        }
        if (d <= LiftThrowRange && fighter->_lifting) {
            fighter->PunchCombo();
            return true;
        }
        if (d <= JumpRange && !_gonnaPickWeapon) {
            const int r = engine::Random::Global().Range(0, 100);
            if (r <= _jumpAttackFreq) {
                _jumpingAtackInProgress = true;
                fighter->Jump();
                CancelJumpingAttackInvoke();
                Invoke("JumpingAttack", JumpingAttackDelay, [this] { JumpingAttack(); });
                return true;
            }
            if (engine::Random::Global().Range(0, 100) <= _flyingAttackFreq) {
                if (CoinFlip()) {
                    fighter->FlyingKickCombo();
                } else {
                    fighter->FlyingPunchCombo();
                }
                return true;
            }
        }
    }
    if (d > MidRangeNear && fighter->_state != AnimStates::GRAB) {
        return false;
    }
    if (_gonnaPickWeapon) {
        // The punch may pick up another weapon or throw a carried object instead: either way this
        // one is free for the others again.
        ForgetWeapon();
        fighter->PunchCombo();
        CombatLock();
        return true;
    }
    if (CantCombo()) {
        return false;
    }
    auto& random = engine::Random::Global();
    if (random.Range(0, 100) < _grabFreq) {
        fighter->GrabCombo(random.Range(0, 100) < _flyingGrabFreq);
    } else if (random.Range(0, 100) < _comboAttackFreq && fighter->_combo != nullptr &&
               !fighter->_combo->_combos.empty()) {
        const auto& combos = fighter->_combo->_combos;
        const auto& chosen = combos[static_cast<size_t>(random.Range(0, static_cast<int>(combos.size())))];
        fighter->CheckCombo(std::to_string(chosen._comboIndex));
    } else if (CoinFlip()) {
        fighter->KickCombo();
    } else {
        fighter->PunchCombo();
    }
    CombatLock();
    return true;
}

void EnemyControl::Movement() {
    CharacterControl* fighter = _characterControl.Get();
    const CharacterControl* player = _playerCharacterControl.Get();
    if (fighter == nullptr || player == nullptr) {
        return;
    }
    const engine::Vec3 position = fighter->transform().Position();
    const engine::Vec3 target = player->transform().Position();
    fighter->_direction = target.z > position.z ? 1 : -1;
    Weapons* wanted = _gonnaPickWeapon.Get();
    if (wanted != nullptr && !wanted->_picked) {
        if (glm::length(target - position) < glm::length(wanted->transform().Position() - position)) {
            // The hero is nearer: forget the weapon and keep last frame's goal.
            ForgetWeapon();
        } else {
            destinationPos = wanted->transform().Position();
        }
    } else {
        destinationPos =
            target + engine::Vec3(0, 0, -static_cast<float>(fighter->_direction) * _stopDistance);
        WeaponChecker();
    }
    WalkTo(destinationPos);
}

void EnemyControl::WalkTo(const engine::Vec3& destination) {
    CharacterControl* fighter = _characterControl.Get();
    KA_FAIL_NULL_MSG(fighter, "an enemy's driver lost its fighter");
    engine::Transform& self = fighter->transform();
    const engine::Vec3 position = self.Position();
    const float dz = (destination.z - position.z) * static_cast<float>(fighter->_direction);
    const float sign = dz < -0.01f ? -1.0f : 1.0f;
    engine::Vec3 towards = destination - position;
    towards.y = 0; // enemies walk on the ground
    const float distance = glm::length(towards);
    const bool moving = distance > ArrivedWithin;
    fighter->LookatDirection();
    if (moving) {
        self.SetPosition(position + towards / distance * _moveSpeed * engine::Time::DeltaTime());
    }
    fighter->SetAnimFloat("Speed", sign * (moving ? 1.0f : 0.0f));
}

Banana* EnemyControl::BananaChecker() const {
    const CharacterControl* fighter = _characterControl.Get();
    const CharacterControl* player = _playerCharacterControl.Get();
    if (!_canPickBanana || fighter == nullptr || player == nullptr ||
        !(fighter->_currentHealth < fighter->_maximumHealth * _pickBananaHealthPercent / 100)) {
        return nullptr;
    }
    const FightStage* manager = fighter->_gamePlayManager.Get();
    if (manager == nullptr) {
        return nullptr;
    }
    const engine::Vec3 self = fighter->transform().Position();
    // With the hero nearer than any banana the enemy is in the fight, not out for food.
    float nearestDistance = glm::length(player->transform().Position() - self);
    Banana* nearest = nullptr;
    for (const auto& ref : manager->_bananaTransform) {
        engine::GameObject* object = ref.Get();
        Banana* banana =
            object != nullptr && object->ActiveInHierarchy() ? object->GetComponent<Banana>() : nullptr;
        if (banana == nullptr) {
            continue;
        }
        if (const float distance = glm::length(object->transform().Position() - self);
            distance < nearestDistance) {
            nearest = banana;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool EnemyControl::GoForBanana() {
    CharacterControl* fighter = _characterControl.Get();
    const bool wasGoing = static_cast<bool>(_gonnaPickBanana);
    Banana* banana = fighter != nullptr ? BananaChecker() : nullptr;
    _gonnaPickBanana = banana;
    if (banana == nullptr) {
        if (wasGoing) {
            // The banana is gone (or no longer worth it): aim at the hero again before deciding
            // anything against the spot where it lay.
            Movement();
        }
        return wasGoing;
    }
    ForgetWeapon();
    const engine::Vec3 position = fighter->transform().Position();
    const engine::Vec3 at = banana->transform().Position();
    if (banana->Pickable() && glm::length(at - position) <= banana->_pickUpRange) {
        banana->PickedBy(*fighter);
        _gonnaPickBanana = nullptr;
        // Back to the hero at once: the goal of the walk must not stay where the banana was.
        Movement();
        return true;
    }
    fighter->_direction = at.z > position.z ? 1 : -1;
    destinationPos = at;
    WalkTo(destinationPos);
    return true;
}

void EnemyControl::ForgetWeapon() {
    if (Weapons* weapon = _gonnaPickWeapon.Get()) {
        weapon->ReleaseEnemyClaim();
    }
    _gonnaPickWeapon = nullptr;
}

void EnemyControl::OnDisable() {
    // A dead or switched-off enemy goes for nothing any more.
    ForgetWeapon();
}

void EnemyControl::WeaponChecker() {
    if (!_canPickWeapon) {
        return;
    }
    CharacterControl* fighter = _characterControl.Get();
    const CharacterControl* player = _playerCharacterControl.Get();
    _canPickableWeapons.clear();
    ForgetWeapon();
    const FightStage* manager = fighter != nullptr ? fighter->_gamePlayManager.Get() : nullptr;
    if (manager == nullptr || player == nullptr || fighter->_holdedWeaopons.size() > 1) {
        return;
    }
    const engine::Vec3 self = fighter->transform().Position();
    const float toPlayer = glm::length(player->transform().Position() - self);
    const Weapons* held = fighter->_holdedWeaopons.empty() ? nullptr : fighter->_holdedWeaopons[0].Get();
    Weapons* nearest = nullptr;
    float nearestDistance = 0;
    for (const auto& ref : manager->_availableWeapons) {
        Weapons* weapon = ref.Get();
        if (weapon == nullptr || weapon->_picked || weapon->_enemyWantsToPick || weapon->_enemyCantPick) {
            continue;
        }
        const float distance = glm::length(weapon->transform().Position() - self);
        if (!(distance < toPlayer)) {
            continue;
        }
        // A second weapon only joins a one-handed one, and is one-handed itself.
        if (held != nullptr && (weapon->_animationHand == Hand::Both || held->holdedHand == Hand::Both)) {
            continue;
        }
        _canPickableWeapons.emplace_back(weapon);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = weapon;
            nearestDistance = distance;
        }
    }
    if (nearest != nullptr) {
        _gonnaPickWeapon = nearest;
        nearest->ClaimForEnemy();
    }
}

// Tests the object's position alone, so an enemy whose body reaches into the picture can still
// count as outside. The depth test drops points behind the camera, which could otherwise project
// into the 0 to 1 square.
bool EnemyControl::isVisitAble() const {
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        return false;
    }
    const engine::Vec3 p = camera->WorldToViewportPoint(transform().Position());
    return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 && p.z > 0;
}

// A fighter on the ground or getting up cannot be hit; in other states its CanReact decides for
// the given attack.
bool EnemyControl::CanBeAttack(const AttackO& attack) const {
    const CharacterControl* fighter = _characterControl.Get();
    if (fighter == nullptr || fighter->_state == AnimStates::KNOCKDOWN ||
        fighter->_state == AnimStates::STANDINGUP) {
        return false;
    }
    return fighter->CanReact(attack);
}

// --- Levelling ----------------------------------------------------------------------------------

void EnemyLeveler::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_enemyControl", _enemyControl);
    visitor.Field("_level", _level);
    visitor.Field("_boss", _boss);
    visitor.Field("_SP", _SP);
    visitor.RequireRange("_level", _level, 0, 1000);
}

void EnemyLeveler::Awake() {
    // Every enemy a level creates, in every wave and every later level, passes through here.
    if (GlobalVariables::_enemyLevel) {
        _level = std::clamp(*GlobalVariables::_enemyLevel, 0, 1000);
    }
    _enemyControl = GetComponent<EnemyControl>();
    if (EnemyControl* enemy = _enemyControl.Get()) {
        Apply(*enemy);
    }
}

// Turns the level into odds that rise by one per level up to a cap. Bosses with _SP get the
// highest figures, then plain bosses, then the rest. _SP without _boss raises only _attackFreq and
// _flyingGrabFreq.
void EnemyLeveler::Apply(EnemyControl& enemy) const {
    const int l = _level;
    const float lf = static_cast<float>(_level);
    const bool special = _boss && _SP;
    const bool boss = _boss && !_SP;
    enemy._boss = _boss;
    enemy._attackFreq = _SP ? std::clamp(l + 50, 50, 80) : std::clamp(l + 40, 40, 70);
    // Bosses have fixed pauses; for others they shrink with the level. Level 20 gives 0.6 to 1.85
    // seconds, and from level 67 the upper bound stays at 1.5. The lower bound never passes the
    // upper one, as CombatLock's draw needs.
    enemy._combatRate = special ? engine::Vec2(0.3f, 0.8f)
                        : boss  ? engine::Vec2(1.0f, 2.0f)
                                : engine::Vec2(std::clamp(1 - 0.02f * lf, 0.6f, 1.0f),
                                               std::clamp(2 - 0.0075f * lf, 1.5f, 2.0f));
    // For ordinary enemies 0 turns combos off altogether, because Combat compares the draw with a
    // strict "less than".
    enemy._comboAttackFreq = special ? std::clamp(l + 5, 5, 50) : boss ? std::clamp(l, 0, 30) : 0;
    enemy._grabFreq = special ? std::clamp(l + 10, 10, 40)
                      : boss  ? std::clamp(l + 5, 5, 20)
                              : std::clamp(l, 0, 15);
    enemy._defenceFreq = special ? std::clamp(l + 50, 50, 80)
                         : boss  ? std::clamp(l + 30, 30, 60)
                                 : std::clamp(l + 15, 15, 30);
    enemy._eskivFreq = special ? std::clamp(l + 50, 50, 80)
                       : boss  ? std::clamp(l + 30, 30, 60)
                               : std::clamp(l + 10, 10, 25);
    enemy._avoidGrabFreq = special ? std::clamp(l + 50, 50, 80)
                           : boss  ? std::clamp(l + 30, 30, 60)
                                   : std::clamp(l, 0, 20);
    // Leaps go the other way: bosses use them less than ordinary enemies, and the level plays no
    // part.
    const int leap = _boss ? 5 : 15;
    enemy._jumpAttackFreq = leap;
    enemy._flyingAttackFreq = leap;
    enemy._flyingGrabFreq = _SP ? std::clamp(l + 5, 5, 15) : 0;
    enemy._canPickWeapon = true;
    enemy._canLift = true;
    enemy._canAttackWhilePlayerInAir = true;
}

// Starts a new pause. The pending unlock is cancelled first, or an older timer would end the new
// pause too early.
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
    // Its fighter took off for this attack a moment ago.
    KA_FAIL_NULL_MSG(fighter, "an enemy's driver lost its fighter");
    if (CoinFlip()) {
        fighter->KickCombo();
    } else {
        fighter->PunchCombo();
    }
}

// Drops the pending counter-attack as well: Attack calls ToIDLE, which would cut into the jump.
void EnemyControl::CancelJumpingAttackInvoke() {
    CancelInvoke("JumpingAttack");
    CancelInvoke("Attack");
}

void EnemyControl::Interrupted() {
    _dontMove = true;
    CancelJumpingAttackInvoke();
}

void EnemyControl::Resume() {
    if (_dontMove) {
        _dontMove = false;
        Seed();
    }
}

// On a lucky draw the guard goes up for half a second. A further success during that time restarts
// the timer, so the guard lasts half a second from the latest one.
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
    // Asked by the fighter that holds this enemy's fighter.
    KA_FAIL_NULL_MSG(fighter, "an enemy's driver lost its fighter");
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

// Schedules one counter-attack after a short random delay; a repeated call replaces the waiting
// one instead of adding a second.
void EnemyControl::AttackAfterEskiv() {
    CancelInvoke("Attack");
    Invoke("Attack", engine::Random::Global().Range(CounterDelayMin, CounterDelayMax), [this] { Attack(); });
}

void EnemyControl::Attack() {
    CharacterControl* fighter = _characterControl.Get();
    // The counter its fighter's dodge asked for.
    KA_FAIL_NULL_MSG(fighter, "an enemy's driver lost its fighter");
    fighter->ToIDLE();
    if (CoinFlip()) {
        fighter->KickCombo();
    } else {
        fighter->PunchCombo();
    }
}

} // namespace game
