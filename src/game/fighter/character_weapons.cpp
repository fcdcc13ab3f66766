// The fighter's weapons: what is in reach, picking up into the free hand, swinging, throwing a worn-out
// weapon, letting go on heavy hits, and the weapons a fighter starts with.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/data/config.h"
#include "game/data/data_keys.h"
#include "game/data/weapon_flags.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_log.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/fighter_drivers.h"
#include "game/fighter/private/thrown_flight.h"
#include "game/fighter/weapons.h"

#include <algorithm>

namespace game {

namespace {

// Values for the PickHand animation parameter; CanPickWeapon chooses one and PickWeapon sends it.
constexpr float PickHandLeft = -1, PickHandBoth = 0, PickHandRight = 1;

bool Contains(const std::vector<engine::Ref<Weapons>>& list, const Weapons* weapon) {
    return std::any_of(list.begin(), list.end(), [weapon](const auto& ref) { return ref.Get() == weapon; });
}

// Dead handles go too, so the list can shrink even when the weapon is not in it.
void Erase(std::vector<engine::Ref<Weapons>>& list, const Weapons* weapon) {
    std::erase_if(list, [weapon](const auto& ref) { return ref.Get() == weapon || !ref; });
}

} // namespace

// Rebuilds reach from the stage's list of available weapons. Without a stage, only the dead
// handles are dropped and the rest of the reach list stays as it was.
void CharacterControl::CheckWeaponInRange() {
    // Weapons destroyed since the last frame leave no stale handles behind.
    std::erase_if(_weaponsInRange, [](const auto& ref) { return !ref; });
    std::erase_if(_holdedWeaopons, [](const auto& ref) { return !ref; });
    FightStage* manager = _gamePlayManager.Get();
    if (manager == nullptr) {
        return;
    }
    const engine::Vec3 position = transform().Position();
    for (const engine::Ref<Weapons>& ref : manager->_availableWeapons) {
        Weapons* weapon = ref.Get();
        if (weapon == nullptr) {
            continue;
        }
        // The distance is taken in all three axes and compared strictly, so a weapon exactly at
        // its pick-up range is out of reach.
        const bool inRange = !weapon->_picked && weapon->gameObject().ActiveInHierarchy() &&
                             glm::length(weapon->transform().Position() - position) < weapon->_pickUpRange;
        if (inRange) {
            if (!Contains(_weaponsInRange, weapon)) {
                _weaponsInRange.emplace_back(weapon);
            }
        } else {
            Erase(_weaponsInRange, weapon);
        }
    }
    // A weapon that left the level's list (thrown, or vanished) is out of reach as well.
    std::erase_if(_weaponsInRange,
                  [manager](const auto& ref) { return !Contains(manager->_availableWeapons, ref.Get()); });
}

// Picking up comes before swinging, so a fighter with a free hand beside a weapon takes it rather
// than using the one it holds. A true result with a weapon in hand does not promise a swing:
// UseWeapon may return early.
bool CharacterControl::WeaponAction() {
    if (CanPickWeapon()) {
        return true;
    }
    std::erase_if(_holdedWeaopons, [](const auto& ref) { return !ref; });
    if (!_holdedWeaopons.empty()) {
        UseWeapon();
        return true;
    }
    return false;
}

// Does more than answer: on success the nearest weapon is already in the held list and the pick-up
// animation has been started. On false nothing has been started and the caller may go on to
// something else.
bool CharacterControl::CanPickWeapon() {
    std::erase_if(_weaponsInRange, [](const auto& ref) { return !ref; });
    if (_weaponsInRange.empty() || _state != AnimStates::IDLE || _lifting) {
        return false;
    }
    const engine::Vec3 position = transform().Position();
    Weapons* nearest = nullptr;
    float nearestDistance = 0;
    for (const auto& ref : _weaponsInRange) {
        const float distance = glm::length(ref->transform().Position() - position);
        // On equal distances the weapon earlier in the list wins.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = ref.Get();
            nearestDistance = distance;
        }
    }
    // The reach list is only refreshed by CheckWeaponInRange, so another fighter may have taken
    // this weapon since. The next nearest is not tried in that case.
    if (nearest == nullptr || nearest->_picked) {
        return false;
    }
    // Must come before the hands are counted: a destroyed weapon would otherwise occupy a hand,
    // and front() below could be a dead handle.
    std::erase_if(_holdedWeaopons, [](const auto& ref) { return !ref; });
    Hand hand = Hand::Right;
    float pickHand = PickHandRight;
    if (nearest->_animationHand == Hand::Both) {
        if (!_holdedWeaopons.empty()) {
            return false;
        }
        hand = Hand::Both;
        pickHand = PickHandBoth;
    } else if (_holdedWeaopons.size() == 1) {
        // The new weapon goes to the hand that is free: with one in the left hand, hand becomes
        // Right and pickHand 1. A two-handed weapon leaves no hand free.
        const Hand held = _holdedWeaopons.front()->holdedHand;
        if (held == Hand::Both) {
            return false;
        }
        hand = held == Hand::Left ? Hand::Right : Hand::Left;
        pickHand = hand == Hand::Left ? PickHandLeft : PickHandRight;
    } else if (_holdedWeaopons.size() >= 2) {
        return false;
    }
    // Set before the animation starts, because ParentWeaponToHand later reads it to choose the
    // holder.
    nearest->holdedHand = hand;
    _holdedWeaopons.emplace_back(nearest);
    PickWeapon(nearest, pickHand);
    return true;
}

// Claims the weapon and starts the animation, but leaves the weapon where it lies. _pickedWeapon
// carries it over to WeaponPicked, and the attack lock set here holds until ParentWeaponToHand
// releases it.
void CharacterControl::PickWeapon(Weapons* weapon, float ind) {
    SetWeaponValues(weapon);
    _state = AnimStates::PICK;
    _pickedWeapon = weapon;
    _attackLock = true;
    SetAnimFloat("PickHand", ind);
    SetAnimTrigger("PickUp");
}

// Stops the body and makes it kinematic so that physics does not pull the weapon out of the hand.
// Setting _picked takes it out of reach for every fighter at their next CheckWeaponInRange.
void CharacterControl::SetWeaponValues(Weapons* weapon) {
    if (weapon == nullptr) {
        return;
    }
    if (engine::Rigidbody* body = weapon->_myRigidBody.Get()) {
        body->SetVelocity(engine::Vec3(0));
        body->SetAngularVelocity(engine::Vec3(0));
        body->SetIsKinematic(true);
    }
    weapon->_picked = true;
    weapon->_currentDamage = weapon->_damage * _weaponDamageMuliplyer;
}

// Starts from the base _damage each time, so repeated calls do not compound: base 10 with a
// multiplier of 1.5 gives 15 however often this runs.
void CharacterControl::RefreshWeaponDamage() {
    for (const engine::Ref<Weapons>& ref : _holdedWeaopons) {
        if (Weapons* weapon = ref.Get()) {
            weapon->_currentDamage = weapon->_damage * _weaponDamageMuliplyer;
        }
    }
}

void CharacterControl::WeaponPicked() {
    if (_playerControl) {
        PlaySFX("Pick");
    }
    // Logged before ParentWeaponToHand clears _pickedWeapon. A pick-up cut short by DropWeapon has
    // a null handle here and is not counted.
    if (FightLog* log = FightLog::Of(*this); log != nullptr && _pickedWeapon) {
        log->PickedWeapon(*this);
    }
    ParentWeaponToHand();
}

void CharacterControl::ParentWeaponToHand() {
    if (Weapons* weapon = _pickedWeapon.Get()) {
        // A two-handed weapon hangs from the right holder. Without a holder the weapon is attached
        // to the fighter's own transform.
        const engine::Ref<engine::GameObject>& holder =
            weapon->holdedHand == Hand::Left ? LeftHandWeaponHolder : RightHandWeaponHolder;
        weapon->transform().SetParent(holder ? &holder->transform() : &transform(), false);
        weapon->transform().SetLocalPosition(engine::Vec3(0));
        weapon->transform().SetLocalRotation(engine::QuatIdentity);
        weapon->DefaultMaterial();
    }
    // Runs even when the weapon is gone, so an interrupted pick-up still frees the fighter to
    // attack.
    _pickedWeapon = nullptr;
    _attackLock = false;
}

// Swings a held weapon, or throws it once its use count has reached zero. The count is only read
// here, not lowered.
void CharacterControl::UseWeapon() {
    Weapons* weapon = nullptr;
    if (_holdedWeaopons.size() >= 2) {
        // With two weapons the hands take turns: index 0, then 1, then 0 again. The clamp keeps
        // the index valid whatever value the field held before.
        _switchHandInd = std::clamp(_switchHandInd, 0, 1);
        weapon = _holdedWeaopons[static_cast<size_t>(_switchHandInd)].Get();
        _switchHandInd = 1 - _switchHandInd;
    } else if (!_holdedWeaopons.empty()) {
        weapon = _holdedWeaopons.front().Get();
    }
    if (weapon == nullptr) {
        return;
    }
    if (weapon->_useCount <= 0) {
        ThrowWeapon(weapon);
        return;
    }
    if (engine::GameObject* effect = weapon->_attackEffect.Get()) {
        // Switching off first restarts an effect that is still active from the previous swing.
        effect->SetActive(false);
        effect->SetActive(true);
    }
    if (weapon->_weaponAttacks.empty()) {
        return;
    }
    // Range has to exclude its upper bound for the index to be valid: three attacks give 0 to 2.
    const auto pick = static_cast<size_t>(
        engine::Random::Global().Range(0, static_cast<int>(weapon->_weaponAttacks.size())));
    const AttackO& source = weapon->_weaponAttacks[pick];
    // Works on a copy that is reset first, so nothing of the last swing remains. Mirroring the
    // weapon's own record instead would flip it back and forth from swing to swing. _attackStyle
    // is not copied and keeps its default.
    AttackO& swing = _weaponSwing;
    swing = AttackO{};
    swing.Attack = source.Attack;
    swing._attackDirection = source._attackDirection;
    swing._attackType = source._attackType;
    swing._hitPosition = source._hitPosition;
    swing._poweredAttack = source._poweredAttack;
    swing._knockDown = source._knockDown;
    swing._customReactions = source._customReactions;
    swing.CollSize = source.CollSize;
    if (weapon->holdedHand != weapon->_animationHand) {
        // A swing made for the other hand: mirrored, so it lands on the victim's other side.
        swing.Attack._mirrorAnimation = !swing.Attack._mirrorAnimation;
        swing._attackDirection =
            swing._attackDirection == AttackDirection::Left ? AttackDirection::Right : AttackDirection::Left;
    }
    // Worked out at the swing: a starting weapon is in the hand before the technique is written.
    weapon->_currentDamage = weapon->_damage * _weaponDamageMuliplyer;
    _currentDamage = weapon->_currentDamage;
    StartSequence(MakeAttack(swing));
    _usedWeapon = weapon;
}

// Starts the throwing animation; the weapon stays in the hand until WeaponThrowed. A throw damage
// of 20 with a multiplier of 1.5 gives 30, or 60 while the speed multiplier is above 1.
void CharacterControl::ThrowWeapon(Weapons* weapon) {
    weapon->_currentDamage = weapon->_throwDamage * _weaponDamageMuliplyer;
    if (_powerUpSpeedMultiplyer > 1) {
        weapon->_currentDamage *= 2;
    }
    _throwedWeapon = weapon;
    _state = AnimStates::ATTACK;
    _attackLock = true;
    // A copy, so that mirroring does not change the weapon's own throw.
    AnimationO throwing = weapon->_throwAttack.Attack;
    if (weapon->holdedHand != weapon->_animationHand) {
        throwing._mirrorAnimation = !throwing._mirrorAnimation;
    }
    SetAnimationState("Attack", throwing);
}

// Releases the weapon taken up by ThrowWeapon. The handle and the lock are cleared before the null
// check, so a throw whose weapon was dropped or destroyed meanwhile still unlocks the fighter.
void CharacterControl::WeaponThrowed() {
    Weapons* weapon = _throwedWeapon.Get();
    _throwedWeapon = nullptr;
    _attackLock = false;
    if (weapon == nullptr) {
        return;
    }
    if (FightLog* log = FightLog::Of(*this)) {
        log->Threw(*this);
    }
    Erase(_holdedWeaopons, weapon);
    weapon->transform().SetParent(nullptr, true);
    if (FightStage* manager = _gamePlayManager.Get()) {
        Erase(manager->_availableWeapons, weapon);
    }
    weapon->Throw(_direction, HitLayerMask);
}

// Lets go of every held weapon. They stay in the stage's available list, and with _picked cleared
// CheckWeaponInRange can offer them again.
void CharacterControl::DropWeapon() {
    for (const engine::Ref<Weapons>& ref : _holdedWeaopons) {
        Weapons* weapon = ref.Get();
        if (weapon == nullptr) {
            continue;
        }
        weapon->_picked = weapon->_enemyWantsToPick = false;
        weapon->transform().SetParent(nullptr, true);
        if (engine::Rigidbody* body = weapon->_myRigidBody.Get()) {
            // Must precede AddForce, since a kinematic body does not respond to forces.
            body->SetIsKinematic(false);
        }
        weapon->AddForce(thrown_flight::RandomForce({-0.5f, 0.5f}, {0.5f, 1.2f}), 1);
        weapon->ShiningMaterial();
    }
    _holdedWeaopons.clear();
    // A weapon on its way into the hand, or on its way out of it, stays where it is now.
    _pickedWeapon = nullptr;
    // With both handles null, a late WeaponPicked or WeaponThrowed moves no weapon and merely
    // releases the attack lock.
    _throwedWeapon = nullptr;
}

// Puts a new weapon straight into the hand without the pick-up animation. Number 0 stands for no
// weapon and is refused, so with five names the valid numbers are 1 to 4. Returns null after
// logging when the number or the template is unusable.
Weapons* CharacterControl::CreateWeapon(int number, Hand hand) {
    if (number <= 0 || static_cast<size_t>(number) >= Config::WeaponNames.size()) {
        engine::Log::Error("CharacterControl on '" + gameObject().Path() + "': no weapon number " +
                           std::to_string(number));
        return nullptr;
    }
    const std::string path = "items/" + Config::WeaponNames[static_cast<size_t>(number)];
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>(path);
    engine::GameObject* object =
        source != nullptr ? engine::Instantiate(*source, engine::Vec3(0), engine::QuatIdentity) : nullptr;
    Weapons* weapon = object != nullptr ? object->GetComponent<Weapons>() : nullptr;
    if (weapon == nullptr) {
        engine::Log::Error("CharacterControl on '" + gameObject().Path() + "': '" + path +
                           "' is not a weapon template");
        // The object was already created in the world, so it must be removed or it would stay
        // behind.
        if (object != nullptr) {
            GetWorld().Destroy(object);
        }
        return nullptr;
    }
    weapon->_gamePlayManager = _gamePlayManager;
    weapon->holdedHand = hand;
    // ParentWeaponToHand works on _pickedWeapon and reads holdedHand, so both have to be set
    // before it is called.
    _pickedWeapon = weapon;
    _holdedWeaopons.emplace_back(weapon);
    SetWeaponValues(weapon);
    ParentWeaponToHand();
    return weapon;
}

// For a hero the saved choice replaces _rightHandWeapon; other fighters keep the numbers in their
// fields. With owned flags "0101", a saved 3 is kept, while 2 (not owned) and 4 (past the end)
// become 0.
void CharacterControl::AlreadyHasWeapon() {
    if (const HeroDriver* player = _playerControl.Get()) {
        const int saved = engine::PlayerPrefs::GetInt(DataKeys::WeaponUsingPlayer(player->HeroId()));
        const std::string owned = WeaponFlags::Peek(DataKeys::DataWeaponPlayer(player->HeroId()));
        // A stored number that names no weapon, or one the hero does not own, reads as none.
        _rightHandWeapon =
            saved > 0 && static_cast<size_t>(saved) < owned.size() && owned[static_cast<size_t>(saved)] == '1'
                ? saved
                : 0;
    }
    // A two-handed weapon fills both hands, so the single-hand numbers are then ignored.
    if (_bothtHandWeapon != 0) {
        CreateWeapon(_bothtHandWeapon, Hand::Both);
        return;
    }
    // Left is created first and so takes index 0 in the held list, which UseWeapon alternates
    // over.
    if (_leftHandWeapon != 0) {
        CreateWeapon(_leftHandWeapon, Hand::Left);
    }
    if (_rightHandWeapon != 0) {
        CreateWeapon(_rightHandWeapon, Hand::Right);
    }
}

} // namespace game
