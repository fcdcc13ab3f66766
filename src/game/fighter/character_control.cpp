/*
 * Prepares a fighter for play, ties its members to its data and looks after the objects it keeps
 * outside its own tree. AwakeProc finds the components, makes the shadow and effects, then sets
 * side, facing and the layers to hit; the attack code builds on these values. A hero's
 * _playerControl must be filled before AwakeProc runs, because that handle alone decides between
 * the hero's and the enemy's setup. Start gives the animator its clips and speeds. AwakeProc may
 * run again on a revive, so what it creates is kept and reused, while facing and the hit mask are
 * set anew.
 */
#include "game/fighter/character_control.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/data/config.h"
#include "game/effects/flicker.h"
#include "game/fighter/animation_events.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/fighter_drivers.h"
#include "game/fighter/player_skill_base.h"
#include "game/fighter/weapons.h"

namespace game {

namespace {
// Room for the weapons in reach, the colliders a strike has met and what one probe finds.
constexpr size_t FightListRoom = 16;
// Room in a hand for what it may hold at once besides what it has: weapons, a lifted object, effects.
constexpr size_t HandRoom = 4;
} // namespace

CharacterControl::CharacterControl() = default;
CharacterControl::~CharacterControl() = default;

void CharacterControl::OnDestroy() {
    // The shadow and the effect instances live outside the fighter's tree but belong to it.
    for (engine::Ref<engine::GameObject>* owned :
         {&_ShadowTransform, &HitEffect, &DefendEffect, &DustEffectJump, &DustEffectLand}) {
        // The handle is empty if the effect was not made or is already gone, and is then passed
        // over.
        if (engine::GameObject* object = owned->Get()) {
            GetWorld().Destroy(object);
        }
    }
}

// The shadow lives outside the fighter's tree: it goes and comes back with its fighter (a defeated enemy
// flickers away, a pooled one returns).
void CharacterControl::OnEnable() {
    // Until AwakeProc has made the shadow the handle is empty, and enabling the fighter does
    // nothing here.
    if (engine::GameObject* shadow = _ShadowTransform.Get()) {
        shadow->SetActive(true);
    }
}

void CharacterControl::OnDisable() {
    if (engine::GameObject* shadow = _ShadowTransform.Get()) {
        shadow->SetActive(false);
    }
    // If only this component is switched off, the object is still active and the flag is left for
    // ComboStarting to clear at its end.
    if (!gameObject().ActiveInHierarchy()) {
        // The object's sequences stop with it, the scripted combo's among them, before it ends itself.
        _comboStarts = false;
    }
}

// The field list, in declaration order (the content and dump contract).
// NOLINTNEXTLINE(readability-function-size)
void CharacterControl::Fields(engine::FieldVisitor& v) {
    // The strings are part of that contract too, odd spellings included: renaming a member must
    // leave its string as it is.
    v.Field("_playerSkillBase", _playerSkillBase);
    v.Field("_dontRun", _dontRun);
    v.Field("_stayInStage", _stayInStage);
    v.Field("_cinsiyet", _cinsiyet);
    v.Field("_rotSpeed", _rotSpeed);
    v.Field("_speed", _speed);
    v.Field("_jumpForce", _jumpForce);
    v.Field("_hitZdistance", _hitZdistance);
    v.Field("_standUpTime", _standUpTime);
    v.Field("_idle", _idle);
    v.Field("_walk", _walk);
    v.Field("_test", _test);
    v.Field("_punches", _punches);
    v.Field("_punchInd", _punchInd);
    v.Field("_kicks", _kicks);
    v.Field("_kickInd", _kickInd);
    v.Field("_combo", _combo);
    v.Field("_comboStarts", _comboStarts);
    v.Field("_powerPunchs", _powerPunchs);
    v.Field("_powerKicks", _powerKicks);
    v.Field("_flyingPunchs", _flyingPunchs);
    v.Field("_flyingKicks", _flyingKicks);
    v.Field("_punchBacks", _punchBacks);
    v.Field("_kickBacks", _kickBacks);
    v.Field("_jumpPunches", _jumpPunches);
    v.Field("_jumpKicks", _jumpKicks);
    v.Field("_groundPunches", _groundPunches);
    v.Field("_groundKicks", _groundKicks);
    v.Field("_reactions", _reactions);
    v.Field("LeftHandWeaponHolder", LeftHandWeaponHolder);
    v.Field("RightHandWeaponHolder", RightHandWeaponHolder);
    v.Field("_bothtHandWeapon", _bothtHandWeapon);
    v.Field("_leftHandWeapon", _leftHandWeapon);
    v.Field("_rightHandWeapon", _rightHandWeapon);
    // Checked only when data comes in, right after the three numbers have been read; writing them
    // out needs no test.
    if (v.IsReading()) {
        const auto named = [](int number) {
            // The sign is tested first, because a negative number cast to size_t would turn into a
            // huge one. A list of five names accepts 0 to 4.
            return number >= 0 && static_cast<size_t>(number) < Config::WeaponNames.size();
        };
        const char* message = "a weapon number names an entry of the weapon list (0 = none)";
        // The tests are chained, so one pass reports the first bad number and not the ones after
        // it.
        if (!named(_bothtHandWeapon)) {
            v.Reject("_bothtHandWeapon", message);
        } else if (!named(_leftHandWeapon)) {
            v.Reject("_leftHandWeapon", message);
        } else if (!named(_rightHandWeapon)) {
            v.Reject("_rightHandWeapon", message);
        }
    }
    v.Field("_holdedWeaopons", _holdedWeaopons);
    v.Field("_weaponsInRange", _weaponsInRange);
    v.Field("_pickedWeapon", _pickedWeapon);
    v.Field("_usedWeapon", _usedWeapon);
    v.Field("_throwedWeapon", _throwedWeapon);
    v.Field("_switchHandInd", _switchHandInd);
    v.Field("_grabEmpty", _grabEmpty);
    v.Field("_flyingGrabs", _flyingGrabs);
    v.Field("_standingGrabs", _standingGrabs);
    v.Field("_groundGrabs", _groundGrabs);
    v.Field("_currentGrab", _currentGrab);
    v.Field("_grabbedDirection", _grabbedDirection);
    v.Field("_iamGrabbed", _iamGrabbed);
    v.Field("_grabbed", _grabbed);
    v.Field("_waitingGrabReaction", _waitingGrabReaction);
    v.Field("_groundGrab", _groundGrab);
    v.Field("_flyingGrab", _flyingGrab);
    v.Field("_standingGrabCount", _standingGrabCount);
    v.Field("_enemyCharacterControl", _enemyCharacterControl);
    v.Field("_liftedObj", _liftedObj);
    v.Field("_lifting", _lifting);
    v.Field("_ShadowTransform", _ShadowTransform);
    v.Field("_blobShadowSize", _blobShadowSize);
    v.Field("_distanceScale", _distanceScale);
    v.Field("_followTerrainRotation", _followTerrainRotation);
    v.Field("_rayDist", _rayDist);
    v.Field("_yoffset", _yoffset);
    v.Field("_customHitEffect", _customHitEffect);
    v.Field("HitEffect", HitEffect);
    v.Field("DefendEffect", DefendEffect);
    v.Field("DustEffectJump", DustEffectJump);
    v.Field("DustEffectLand", DustEffectLand);
    v.Field("_maximumHealth", _maximumHealth);
    v.Field("_currentHealth", _currentHealth);
    v.Field("_punchDamage", _punchDamage);
    v.Field("_kickDamage", _kickDamage);
    v.Field("_grabDamage", _grabDamage);
    v.Field("_weaponDamageMuliplyer", _weaponDamageMuliplyer);
    v.Field("_state", _state);
    v.Field("_direction", _direction);
    v.Field("_attackDirection", _attackDirection);
    v.Field("_knockDownForce", _knockDownForce);
    v.Field("_currentDamage", _currentDamage);
    v.Field("_attackLock", _attackLock);
    v.Field("_flyingAttack", _flyingAttack);
    v.Field("_backAttack", _backAttack);
    v.Field("_comboInd", _comboInd);
    v.Field("_wallCheckDist", _wallCheckDist);
    v.Field("_powerUpSpeedMultiplyer", _powerUpSpeedMultiplyer);
    v.Field("powerUpEffectLeft", powerUpEffectLeft);
    v.Field("powerUpEffectRight", powerUpEffectRight);
    v.Field("_powerUpAttackValue", _powerUpAttackValue);
    v.Field("_powerUpHitValue", _powerUpHitValue);
    v.Field("_animatorTransform", _animatorTransform);
    v.Field("_animator", _animator);
    v.Field("_animatorOverrideController", _animatorOverrideController);
    v.Field("_myRigidbody", _myRigidbody);
    v.Field("_animationEvents", _animationEvents);
    v.Field("_playerControl", _playerControl);
    v.Field("_enemyControl", _enemyControl);
    v.Field("_gamePlayManager", _gamePlayManager);
    v.Field("_flicker", _flicker);
    v.Field("_femalePrefix", _femalePrefix);
    v.Field("EnemyLayer", EnemyLayer);
    v.Field("DestroyableObjectLayer", DestroyableObjectLayer);
    v.Field("EnvironmentLayer", EnvironmentLayer);
    v.Field("_rot", _rot);
    v.Field("HitLayerMask", HitLayerMask);
    v.Field("_hitBefore", _hitBefore);
    v.Field("lineWeb", lineWeb);
}

void CharacterControl::Start() {
    // Must be set before SetLocomotionAnimationStates, which multiplies the idle and walk speeds
    // by it.
    _powerUpSpeedMultiplyer = 1;
    engine::Animator* animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    _animator = animator;
    // Every slot starts from the controller's own clip; the fighter's data assets fill them from here.
    if (animator != nullptr) {
        animator->ClearOverrideClips();
        // The override clips are set on the Animator itself, so this handle names the same object
        // as _animator.
        _animatorOverrideController = animator;
        _animatorTransform = &animator->gameObject();
    }
    // Has to follow the clearing above, which would otherwise wipe the idle and walk clips just
    // set. Without an Animator this call reports the failure.
    SetLocomotionAnimationStates();
    // The handle is written only when a driver is found, so one filled earlier is not emptied
    // here.
    if (HeroDriver* player = GetComponent<HeroDriver>()) {
        _playerControl = player;
    }
}

// Gives back a new instance at the world origin, switched off, for the caller to place and show. A
// missing template is logged and gives null, which callers have to expect.
engine::GameObject* CharacterControl::CreateEffect(const std::string& templatePath) const {
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>(templatePath);
    if (source == nullptr) {
        engine::Log::Error("CharacterControl on '" + gameObject().Path() + "': no effect template '" +
                           templatePath + "'");
        return nullptr;
    }
    engine::GameObject* effect = engine::Instantiate(*source, engine::Vec3(0), engine::QuatIdentity);
    if (effect != nullptr) {
        effect->SetActive(false);
    }
    return effect;
}

// Hangs the glow on a hand and fits its size to it. Without a holder the effect comes back
// unattached, at the origin and still off.
engine::GameObject* CharacterControl::CreateHandEffect(const engine::Ref<engine::GameObject>& holder) const {
    engine::GameObject* effect = CreateEffect("PowerUpEffect");
    if (effect == nullptr || !holder) {
        return effect;
    }
    engine::Transform& hand = holder->transform();
    effect->transform().SetParent(&hand, false);
    effect->transform().SetLocalPosition(engine::Vec3(0));
    // The glow's scale follows the hand's x scale: 20 gives 1, 100 gives 5. One factor serves all
    // three axes, so the effect keeps its proportions.
    const float s = hand.LocalScale().x / 20.0f;
    effect->transform().SetLocalScale(engine::Vec3(s));
    return effect;
}

// Runs at each activation, a revive included, so every step must bear repeating: created objects
// are guarded by their handles, and plain values are simply written again.
void CharacterControl::AwakeProc() {
    _myTransform = &transform();
    // The lists a fight fills as it goes get their room now, not at the first weapon or hit.
    _weaponsInRange.reserve(FightListRoom);
    _hitBefore.reserve(FightListRoom);
    _struckColliders.reserve(FightListRoom);
    _probeColliders.reserve(FightListRoom);
    _holdedWeaopons.reserve(FightListRoom);
    for (const engine::Ref<engine::GameObject>& holder : {LeftHandWeaponHolder, RightHandWeaponHolder}) {
        if (engine::GameObject* hand = holder.Get()) {
            // The room is added to the children already there: a hand with three gets space for
            // seven.
            hand->transform().ReserveChildren(static_cast<size_t>(hand->transform().ChildCount()) + HandRoom);
        }
    }
    _myRigidbody = GetComponent<engine::Rigidbody>();
    // Start looks the Animator up too, but also clears its clips. Here they are left alone, so
    // another activation does not drop the clips in use.
    if (engine::Animator* animator = gameObject().GetComponentInChildren<engine::Animator>(true)) {
        _animator = animator;
        _animatorTransform = &animator->gameObject();
    }
    _animationEvents = gameObject().GetComponentInChildren<AnimationEvents>(true);
    _flicker = GetComponent<Flicker>();

    // A second activation (a revive) reuses the instances made the first time.
    if (!_ShadowTransform) {
        if (engine::GameObject* shadow = CreateEffect("Shadow")) {
            // Without a parent the shadow does not take on the fighter's turns and scale;
            // ShadowFollow places it on the floor instead.
            shadow->transform().SetParent(nullptr);
            // CreateEffect hands everything back switched off, and the shadow, unlike the hit and
            // dust effects, is to be seen from the start.
            shadow->SetActive(true);
            _ShadowTransform = shadow;
        }
    }
    // One handle answers for all four effects, since they are made together.
    if (!HitEffect) {
        HitEffect = CreateEffect("HitEffect");
        DefendEffect = CreateEffect("DefendEffect");
        DustEffectJump = CreateEffect("DustEffectJump");
        DustEffectLand = CreateEffect("DustEffectLand");
    }
    // This effect comes with the fighter's data and is not created here, so it only has to be
    // hidden.
    if (_customHitEffect) {
        _customHitEffect->SetActive(false);
    }
    // PlayGenderedSFX puts this in front of a sound's name: "PowerUp" becomes "FPowerUp" for a
    // female fighter and stays as it is otherwise.
    _femalePrefix = _cinsiyet == cinsiyet::Female ? "F" : "";

    if (HeroDriver* player = _playerControl.Get()) {
        // EnemyLayer means the opponents' layer as seen from this fighter, so the other branch
        // sets it to "Player".
        EnemyLayer = engine::Layers::NameToLayer("Enemy");
        // Also fills the health up, so a revived hero starts with full health at his upgraded
        // strength.
        SetStats(player->UpgradedStats());
        // Only the hero gets hand glows; for others both handles stay as loaded.
        if (!powerUpEffectLeft) {
            powerUpEffectLeft = CreateHandEffect(LeftHandWeaponHolder);
            powerUpEffectRight = CreateHandEffect(RightHandWeaponHolder);
        }
        // _rot and _direction belong together, 0 with 1 and 180 with -1, and a change to one needs
        // the other. The hero starts facing along the level, the enemies against it.
        _rot = 0;
        _direction = 1;
    } else {
        EnemyLayer = engine::Layers::NameToLayer("Player");
        _enemyControl = GetComponent<EnemyDriver>();
        // A name is drawn only when there is none, so one that is already set survives another
        // activation.
        if (EnemyDriver* enemy = _enemyControl.Get(); enemy != nullptr && enemy->DisplayName().empty()) {
            const auto& names = _cinsiyet == cinsiyet::Female ? Config::FemaleNames : Config::MaleNames;
            enemy->SetDisplayName(names[static_cast<size_t>(
                engine::Random::Global().Range(0, static_cast<int>(names.size())))]);
        }
        _rot = 180;
        _direction = -1;
    }
    DestroyableObjectLayer = engine::Layers::NameToLayer("DestroyableObject");
    EnvironmentLayer = engine::Layers::NameToLayer("Environment");
    // Built from nothing each time, so no layer from an earlier setup remains. EnemyLayer and
    // DestroyableObjectLayer must be known by now; with layers 8 and 10 the mask is 256 + 1024 =
    // 1280. DrawHitBox finds nothing outside it.
    HitLayerMask = 0;
    for (int layer : {EnemyLayer, DestroyableObjectLayer}) {
        // A layer below 0 is left out, since shifting by a negative count is undefined.
        if (layer >= 0) {
            HitLayerMask |= 1u << layer;
        }
    }
    // A second activation keeps the weapons still in hand.
    if (_holdedWeaopons.empty()) {
        AlreadyHasWeapon();
    }
}

// Replaces both the maximum and the current health, so a call during a fight also heals the
// fighter completely.
void CharacterControl::SetStats(const FighterStats& stats) {
    _maximumHealth = _currentHealth = stats.health;
    // A punchPower of 30 gives a punch of 10 and a kickPower of 24 a kick of 12. The grab then
    // takes their mean, 11, and so must be worked out after both.
    _punchDamage = stats.punchPower / 3.0f;
    _kickDamage = stats.kickPower * 0.5f;
    _grabDamage = (_punchDamage + _kickDamage) * 0.5f;
    _weaponDamageMuliplyer = stats.weaponTechnique;
}

void CharacterControl::PlaySFX(const std::string& name) const {
    // A fighter without a stage is silent: the request is dropped and nothing is reported.
    if (FightStage* stage = _gamePlayManager.Get()) {
        stage->PlaySFX(name);
    }
}

void CharacterControl::PlayGenderedSFX(const std::string& name) const {
    PlaySFX(_femalePrefix + name);
}

} // namespace game
