#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/fighter/anim_states.h"
#include "game/fighter/fighter_assets.h"
#include "game/fighter/fighter_enums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AnimationClip;
class Animator;
class Collider;
class Rigidbody;
class Transform;
struct RaycastHit;
} // namespace engine

namespace game {

class AnimationEvents;
class BreakableObj;
class EnemyDriver;
struct FighterStats;
class Flicker;
class FightStage;
class HeroDriver;
class PlayerSkillBase;
class Weapons;

// The fighter: one per hero and per enemy. A driver next to it (PlayerControl or EnemyControl)
// decides what it does; the fighter owns movement, facing, jumping, landing, its blob shadow and the
// link to its animation controller. The level scrolls along world z (smaller z is left), depth is
// world x, y is up. The root never rotates: facing lives on the animated model below it.
//
// Life cycle: the engine starts the component (controller set-up); the level activation later calls
// AwakeProc() through the driver. Until then the fighter has no effects, shadow, layers or stats, and
// a fighter with `_dontRun` set does nothing each frame, after each frame or on contact.
class CharacterControl : public engine::Behaviour {
    KA_COMPONENT(CharacterControl)
public:
    CharacterControl();
    ~CharacterControl() override;

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

    // Value and object set-up, called by the driver's own set-up when the level activates the fighter.
    void AwakeProc();
    // Full health at `stats.health`, and the damage of each kind of blow from the powers.
    void SetStats(const FighterStats& stats);

    // Steering, called each frame by the drivers.
    void WalkAnimation(float value);
    void Movement(const engine::Vec3& axis);
    void LookatDirection();
    // Turns at once to face the last attacker.
    void ChangeDirection();
    // Moves the model's root motion onto the root (depth drift is dropped).
    void AnimatorMovement();

    // True when the action may not start now.
    bool CantMove() const;
    bool CantRotate() const;
    bool CantCombo() const;
    bool CantAttack() const;
    bool CantJump() const;
    bool CantGrab() const;
    bool CantDefence() const;
    bool CantEskiv() const;

    // A jump request; the controller's jump state then calls Jumping().
    void Jump();
    void Jumping();

    // Controller access.
    void SetLocomotionAnimationStates();
    // Writes stateName + "Speed", stateName + "Mirror", the slot stateName, then fires trigger stateName.
    void SetAnimationState(const std::string& stateName, const AnimationO& animation);
    void SetAnimTrigger(const std::string& name);
    void SetAnimBool(const std::string& name, bool value);
    void SetAnimFloat(const std::string& name, float value);
    void SetAnimInt(const std::string& name, int value);
    void ResetTriggers();

    // A push along the level axis (x, following the last attacker's facing) and upwards (y), as one
    // physics step of force scaled by the game's force multiplier; the velocity is cleared first.
    void AddForce(const engine::Vec2& force);
    // Distance from 0.2 above the root down to the floor, or 0 when no floor lies within 10.
    float DistanceToGround() const;

    // The blob shadow.
    void ShadowFollow();
    void SetShadowPosition(const engine::RaycastHit& hit);
    void SetShadowRotation(const engine::Vec3& normal);
    void SetShadowScale(float floorDistance);

    // Plays a sound through the level's sound player; the gendered form adds `_femalePrefix`.
    void PlaySFX(const std::string& name) const;
    void PlayGenderedSFX(const std::string& name) const;

    // --- Attacks, combos and hit detection. A refused request does nothing.
    void PunchCombo();
    void KickCombo();
    void PowerPunchCombo();
    void FlyingPunchCombo();
    void FlyingKickCombo();
    void BackPunchCombo();
    void BackKickCombo();
    // Starts the scripted combo whose code is `comboIndex` (decimal digits); true when it started.
    bool CheckCombo(const std::string& comboIndex);
    // The scripted-combo sequence for `_combo->_combos[index]`; run on this fighter.
    engine::Sequence ComboStarting(int index);
    // Plays one attack of `set`: the next of a combo chain, or a random one.
    void PrepeareAttack(const AttackSet& set);
    // The attack sequence; its first step runs inside StartSequence, before the starter continues.
    engine::Sequence MakeAttack(const AttackO& attack);
    void CancelCombo();
    // Animation event near the end of an attack: the fighter may act again.
    void AttackLock();
    void EndPowerPunchEffect();
    // Animation event at an attack's impact (and every frame of an air attack).
    void Check4Hit();
    // The colliders in the attack box in front of the fighter, in the query's order, into `out`.
    void DrawHitBox(const engine::Vec2& collSize, std::vector<engine::Collider*>& out) const;
    // True when a lying opponent is right in front.
    bool GroundFight() const;
    void PoweringUpStart();
    void PoweringUpEnd();
    void PowerUpStart();
    void PowerUpEnd();
    void OnSkill(int indexSkill);

    // --- Damage, reactions, defence, knock-down and death.
    bool CanReact(const AttackO& attack) const;
    // The enemy driver when it is switched on; null for the player and for a switched-off dummy.
    EnemyDriver* DecidingEnemyDriver() const;
    // One hit. The caller has set `_attackDirection` to the attacker's facing.
    void MakeReaction(const AttackO& attack, float damage, Weapons* weapon, bool cantEskiv,
                      bool slowMotionEffect);
    // Adds `delta` to the health, clamped to [0, `_maximumHealth`].
    void SetHealth(float delta);
    void SetUIHealth();
    // When the health is exactly 0: the death, reported to the level; true then.
    bool IsDeath();
    void Defence(bool on);
    void ShowHitEffect(float height);
    void ShowDefendEffect(float height);
    void ToIDLE();
    // An enemy whose fighter is free again lets its driver decide again (re-seeded).
    void ResumeEnemyDriver();
    void KnockDown();
    void StandUp();
    void StandUpInvoke(float seconds);
    void CancelStandUpInvoke();
    // The revive: full health, the lying and dying animation flags cleared, idle with no combo
    // running, and the health shown.
    void Revive();

    // --- Grabs. The chain advances on the grabber's clip events "GrabHit" and "GrabReaction".
    // The grab request: the next hit while holding someone, otherwise a new grab.
    void GrabCombo(bool flyingGrab);
    void Grab();
    // The opponent within reach in front and at about the same height, or null.
    CharacterControl* GrabFight() const;
    void Grabbing(CharacterControl* enemy);
    void GrabEmpty();
    void GrabAttack();
    void GrabbingAttack();
    void GrabHit();
    void GrabReaction();
    // Each frame: keeps the held fighter pinned, or ends the hold once either side left its grab state.
    void GrabCheck();
    void Escape();
    void ReleaseMe();
    void ReleaseEnemy();
    void SetRelease();

    // --- Joining the fight.
    // The fighter takes its place on `stage`: its reports go there, and with `stayInStage` it is
    // held within the play area while the stage clamps positions.
    void EnterStage(FightStage* stage, bool stayInStage);
    // The fighter moves, fights and can be chosen as a target from now on.
    void LetRun() { _dontRun = false; }

    // --- Weapons.
    // Each frame: keeps `_weaponsInRange` to the free weapons within their pick-up range.
    void CheckWeaponInRange();
    // A punch with weapons about: picks one up, else swings a held one; false when neither applies.
    bool WeaponAction();
    bool CanPickWeapon();
    // `ind` is the controller's "PickHand": -1 left, 0 both, 1 right.
    void PickWeapon(Weapons* weapon, float ind);
    void SetWeaponValues(Weapons* weapon);
    // The held weapons' swing damage after the weapon technique changed.
    void RefreshWeaponDamage();
    // Animation event "PickWeapon": the hand closes on the weapon.
    void WeaponPicked();
    void ParentWeaponToHand();
    void UseWeapon();
    void ThrowWeapon(Weapons* weapon);
    // Animation event "ThrowWeapon": the weapon leaves the hand.
    void WeaponThrowed();
    // Lets go of every held weapon.
    void DropWeapon();
    // Creates and equips the weapons the fighter starts with.
    void AlreadyHasWeapon();
    // A weapon or a lifted object is in the hands.
    bool HoldsAnything() const { return !_holdedWeaopons.empty() || _lifting; }

    // --- Carrying objects.
    // The liftable object in front (or null); asked only when a grab found no opponent.
    BreakableObj* LiftObject();
    void Lift(BreakableObj* object);
    // Animation events of the lifting clip: "Lifting" closes the hand on it, "Lifted" ends the lift.
    void Lifting();
    void Lifted();
    // Every attack request while carrying: starts the throw.
    void LiftThrow();
    // Animation event "LiftThrowed": the object leaves the hand.
    void LiftThrowed();
    // The carrier is hit or seized: the object falls and breaks without hurting anyone.
    void LiftDrop();

    // --- Editor data and state, in declaration order (drivers, the level and the skills read and
    // write these directly).
    engine::Ref<PlayerSkillBase> _playerSkillBase;
    bool _dontRun = false;
    bool _stayInStage = false;
    cinsiyet _cinsiyet = cinsiyet::Male;
    float _rotSpeed = 50;
    float _speed = 2.5f;
    float _jumpForce = 4;
    float _hitZdistance = 1.5f;
    float _standUpTime = 2;
    AnimationO _idle, _walk;
    bool _test = false;
    std::vector<AttackSet*> _punches;
    int _punchInd = 0;
    std::vector<AttackSet*> _kicks;
    int _kickInd = 0;
    ComboSet* _combo = nullptr;
    bool _comboStarts = false;
    AttackSet* _powerPunchs = nullptr;
    AttackSet* _powerKicks = nullptr;
    AttackSet* _flyingPunchs = nullptr;
    AttackSet* _flyingKicks = nullptr;
    AttackSet* _punchBacks = nullptr;
    AttackSet* _kickBacks = nullptr;
    AttackSet* _jumpPunches = nullptr;
    AttackSet* _jumpKicks = nullptr;
    AttackSet* _groundPunches = nullptr;
    AttackSet* _groundKicks = nullptr;
    ReactionSet* _reactions = nullptr;
    engine::Ref<engine::GameObject> LeftHandWeaponHolder, RightHandWeaponHolder;
    int _bothtHandWeapon = 0;
    int _leftHandWeapon = 0;
    int _rightHandWeapon = 0;
    std::vector<engine::Ref<Weapons>> _holdedWeaopons, _weaponsInRange;
    engine::Ref<Weapons> _pickedWeapon, _usedWeapon, _throwedWeapon;
    int _switchHandInd = 0;
    AnimationO _grabEmpty;
    std::vector<GrabSet*> _flyingGrabs, _standingGrabs, _groundGrabs;
    GrabSet* _currentGrab = nullptr;
    int _grabbedDirection = 0;
    bool _iamGrabbed = false;
    bool _grabbed = false;
    bool _waitingGrabReaction = false;
    bool _groundGrab = false;
    bool _flyingGrab = false;
    int _standingGrabCount = 0;
    engine::Ref<CharacterControl> _enemyCharacterControl;
    engine::Ref<BreakableObj> _liftedObj;
    bool _lifting = false;
    engine::Ref<engine::GameObject> _ShadowTransform;
    float _blobShadowSize = 1;
    float _distanceScale = 2;
    bool _followTerrainRotation = false;
    float _rayDist = 10;
    float _yoffset = 0.1f;
    engine::Ref<engine::GameObject> _customHitEffect;
    engine::Ref<engine::GameObject> HitEffect, DefendEffect, DustEffectJump, DustEffectLand;
    float _maximumHealth = 0;
    float _currentHealth = 0;
    float _punchDamage = 0;
    float _kickDamage = 0;
    float _grabDamage = 0;
    float _weaponDamageMuliplyer = 0;
    AnimStates _state = AnimStates::IDLE;
    int _direction = 1;
    int _attackDirection = 0;
    float _knockDownForce = 0;
    // Points into a shared attack asset; the fighter never owns it.
    const AttackO* _currentAttackObject = nullptr;
    float _currentDamage = 0;
    bool _attackLock = false;
    bool _flyingAttack = false;
    bool _backAttack = false;
    int _comboInd = 0;
    float _wallCheckDist = 0.75f;
    float _powerUpSpeedMultiplyer = 1;
    engine::Ref<engine::GameObject> powerUpEffectLeft, powerUpEffectRight;
    float _powerUpAttackValue = 0.095f;
    float _powerUpHitValue = 0.3f;
    // The root's own transform (lives as long as this component).
    engine::Transform* _myTransform = nullptr;
    engine::Ref<engine::GameObject> _animatorTransform;
    engine::Ref<engine::Animator> _animator;
    // The animator's own clip override layer: slots are replaced on the animator itself, so this is the
    // same animator, kept under its own name for the code that writes slots.
    engine::Ref<engine::Animator> _animatorOverrideController;
    engine::Ref<engine::Rigidbody> _myRigidbody;
    engine::Ref<AnimationEvents> _animationEvents;
    engine::Ref<HeroDriver> _playerControl;
    engine::Ref<EnemyDriver> _enemyControl;
    engine::Ref<FightStage> _gamePlayManager;
    engine::Ref<Flicker> _flicker;
    std::string _femalePrefix;
    // Physics layer numbers; -1 until AwakeProc looks them up.
    int EnemyLayer = -1;
    int DestroyableObjectLayer = -1;
    int EnvironmentLayer = -1;
    float _rot = 0;
    uint32_t HitLayerMask = 0;
    std::vector<engine::Ref<engine::Collider>> _hitBefore;
    engine::Ref<engine::GameObject> lineWeb;
    // What the attack box and the ground, grab and lift probes found, kept so the probes made every
    // frame do not allocate. Two, because a strike's reactions may probe while the strike walks its
    // list; the probes themselves are plain scans.
    std::vector<engine::Collider*> _struckColliders;
    mutable std::vector<engine::Collider*> _probeColliders;

private:
    // Makes one of the effect instances from its template: at the origin, without a parent, inactive.
    engine::GameObject* CreateEffect(const std::string& templatePath) const;
    engine::GameObject* CreateHandEffect(const engine::Ref<engine::GameObject>& holder) const;
    void ClampToPlayArea();
    void OnEnvironmentContactBegin();
    void OnDestroyableContactBegin(BreakableObj& object);
    void OnEnvironmentContactEnd();
    void CheckTakeOff();
    engine::Transform* ModelTransform() const;

    // Attack helpers.
    // The grab case shared by every request while holding an opponent; true when it handled the request.
    bool GrabAttack(bool punchType);
    void StartAttack(const AttackSet* set);
    void PunchOrKick(bool punch);
    void SpecialAttack(const AttackSet* set, float damage, bool flying, bool punchType);
    void SetHandGlows(bool on);
    FightStage* Stage() const;
    void CameraEffect(float amount) const;
    void CameraShake(float scale) const;
    void SlowMotion(float seconds) const;

    // Reaction helpers.
    // What a hit does to this fighter, as the guard leaves it.
    struct IncomingHit {
        float damage;
        bool heavy;
        bool knockDown;
        AttackType type;
    };
    // The guard and the dodge: true when they took the whole hit; otherwise `hit` is what gets through.
    bool GuardedOrDodged(const AttackO& attack, const Weapons* weapon, bool cantEskiv, IncomingHit& hit);
    // The damage of a hit that got through, with its sound, effect and the power-up bar.
    void TakeHit(const AttackO& attack, const Weapons* weapon, IncomingHit& hit);
    void KnockedDownByHit(float lift, bool slowMotionEffect);
    bool FromBehind() const;
    void DefendedHit(const AttackO& attack);
    void Eskiv(const AttackO& attack, bool outOfGuard);
    void PlayReactionClip(const AttackO& attack, bool heavy, AttackType type);
    void PlayRandom(const std::string& stateName, const std::vector<AnimationO>& list);
    void ReportDeath();
    void AddPowerUp(float amount) const;
    // A short text over the fight, drifting the way the fighter faces.
    void ShowInfoText(const std::string& text) const;

    // Grab helpers.
    // The steps of Grabbing: the hero's hold frames the view and starts the struggle; a grab of the
    // kind that fits is chosen; the hold itself.
    void HeroSeizes(CharacterControl& enemy);
    void ChooseGrab(CharacterControl& enemy);
    void Hold(CharacterControl& held);
    // Plays `clip` on a slot ("Attack", "Reaction") unmirrored at `speed`, then fires its trigger.
    void PlayOnSlot(const std::string& slot, engine::AnimationClip* clip, float speed);
    const GrabAnimations* CurrentGrabStep() const;
    void PinHeldFighter();
    bool SpecialBossLevel() const;
    void CloserFraming() const;
    // Back to the boss view when a boss is in the scene, else to the normal view.
    void FightFraming() const;

    // Weapon helpers.
    // Creates weapon `number` of the weapon list, held in `hand`; null (and an error) when it cannot.
    Weapons* CreateWeapon(int number, Hand hand);

    // Contacts with the environment layer that are going on now.
    int _environmentContacts = 0;
    // The current swing: a copy of the weapon's attack, turned for the hand that holds it.
    AttackO _weaponSwing;
};

// Registers the fighter's components, state behaviours and asset kinds.
void RegisterFighterComponents();

} // namespace game
