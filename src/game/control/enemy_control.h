#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/fighter/fighter_drivers.h"

#include <string>
#include <vector>

namespace game {

class Banana;
class CharacterControl;
class Weapons;
struct AttackO;

// An enemy's driver: decides what its fighter does. The fighter calls UpdateProc every frame; the
// fight calls back for the block, the counter after a dodge, the struggle in a grab and the re-seed
// when the fighter is idle again. A disabled driver makes no decisions at all (a sparring dummy).
class EnemyControl : public EnemyDriver {
    KA_COMPONENT(EnemyControl)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void OnDisable() override;

    // Finds the fighter, sets it up and seeds the pacing; called by whoever activates the enemy.
    void AwakeProc();
    // Writes the statistics into the fighter.
    void SetValues();
    // The strength the level gives the enemy for its difficulty and level (punches and kicks alike),
    // written into the fighter.
    void SetStrength(float health, float power, float technique);
    // Re-rolls the stop distance, the walking speed and the pause before the next action.
    void Seed();
    // One frame of the enemy's decisions, called from inside the fighter's frame.
    void UpdateProc() override;
    bool IsBoss() const override { return _boss; }
    bool CanLift() const override { return _canLift; }
    int DodgeChance() const override { return _eskivFreq; }
    const std::string& DisplayName() const override { return _name; }
    void SetDisplayName(const std::string& name) override { _name = name; }
    void Interrupted() override;
    void Resume() override;
    // Tries to act this frame; true when an action started.
    bool Combat();
    // Walks towards the current destination.
    void Movement();
    // True when the enemy may not start an attack this frame (includes a fresh roll).
    bool CantCombo();
    // Chooses a weapon to walk to (once weapons can be picked up).
    void WeaponChecker();
    // Stops going for the chosen weapon, which any enemy may choose again.
    void ForgetWeapon();
    // A hurt enemy allowed to eat bananas walks to the nearest one lying nearer to it than the hero is,
    // and eats it once within its reach; true when the frame went into that instead of the fight.
    bool GoForBanana();
    bool isVisitAble() const override;
    // May a skill strike this enemy now.
    bool CanBeAttack(const AttackO& attack) const;
    void CombatLock();
    void CombatUnLock();
    void JumpingAttack();
    void CancelJumpingAttackInvoke();
    // The block decision, just before the player's hit lands.
    void Defence() override;
    void DefenceOff();
    // The struggle decision when grabbed.
    void AvoidGrab() override;
    void AvoidGrabbing() override;
    // The counter after a dodge.
    void AttackAfterEskiv() override;
    void Attack();

    bool _boss = false;
    float _health = 10;
    float _punchPower = 2;
    float _kickPower = 2;
    float _weaponTecnique = 0.5f;
    // Display name; the fighter picks one from the name lists when it is empty.
    std::string _name;
    float _seeDistance = 5;
    // Bounds in seconds of the pause after each action.
    engine::Vec2 _combatRate{1, 3};
    // Chances in percent.
    int _attackFreq = 50;
    int _comboAttackFreq = 0;
    int _grabFreq = 10;
    int _flyingGrabFreq = 0;
    int _defenceFreq = 10;
    int _eskivFreq = 10;
    int _avoidGrabFreq = 10;
    int _jumpAttackFreq = 0;
    int _flyingAttackFreq = 0;
    bool _canPickWeapon = false;
    // May walk to bananas lying in the level (special bosses).
    bool _canPickBanana = false;
    // Goes for bananas only below this share of its maximum health, in percent.
    float _pickBananaHealthPercent = 50;
    // May lift objects it bumps into.
    bool _canLift = false;
    bool _canAttackWhilePlayerInAir = false;
    engine::Vec3 destinationPos{0, 0, 0};
    float _stopDistance = 1;
    float _moveSpeed = 0;
    bool _combatLock = false;
    bool _iSaw = false;
    bool _jumpingAtackInProgress = false;
    engine::Ref<Weapons> _gonnaPickWeapon;
    // The banana it walks to.
    engine::Ref<Banana> _gonnaPickBanana;
    // Set whenever the fighter leaves IDLE or is hit; cleared by the fighter's ToIDLE, which re-seeds.
    bool _dontMove = false;
    int _orangeCount = 0;
    std::vector<int> _orangeCounts;
    engine::Ref<CharacterControl> _characterControl;
    engine::Ref<CharacterControl> _playerCharacterControl;
    std::vector<engine::Ref<Weapons>> _canPickableWeapons;
    engine::Ref<engine::GameObject> bodyPos;

private:
    // The nearest banana worth walking to now, or none.
    Banana* BananaChecker() const;
    // Faces along `_direction` and walks towards `destination`.
    void WalkTo(const engine::Vec3& destination);
};

// Sets an enemy's fighting habits from its skill level and kind when the enemy is created.
class EnemyLeveler : public engine::Behaviour {
    KA_COMPONENT(EnemyLeveler)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    // Writes the levelled values into `enemy`.
    void Apply(EnemyControl& enemy) const;

    engine::Ref<EnemyControl> _enemyControl;
    int _level = 0;
    bool _boss = false;
    bool _SP = false;
};

// Registers the drivers.
void RegisterControlComponents();

} // namespace game
