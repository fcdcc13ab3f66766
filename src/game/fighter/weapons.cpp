// The weapon object: the level's lists, the walkable-band clamp, the flight and its hit test, landing,
// wearing out and the materials.

#include "game/fighter/weapons.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/data/config.h"
#include "game/effects/flicker.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/private/thrown_flight.h"

#include <algorithm>

namespace game {

namespace {
// Room for what one throw meets, so a throw's probes and its list of hits do not allocate.
constexpr size_t HitListRoom = 16;

// Land compares with a strict "greater than", so a contact at exactly this speed stays silent.
constexpr float HardLandingSpeed = 4;
constexpr float VanishDelay = 0.5f;
// Stands in for the weapon's own throw force at point blank: a slight push along the level and no
// lift.
constexpr engine::Vec2 PointBlankDrop{0.1f, 0};

template <typename T> void EraseRef(std::vector<engine::Ref<T>>& list, const T* item) {
    // Handles whose object is already gone are dropped in the same pass, so the lists shed dead
    // entries whenever a weapon leaves them.
    std::erase_if(list, [item](const engine::Ref<T>& ref) { return ref.Get() == item || !ref; });
}

template <typename T> void AddRefOnce(std::vector<engine::Ref<T>>& list, T* item) {
    // Start and Land may both add the same weapon, so the check keeps a list from naming it twice.
    if (std::none_of(list.begin(), list.end(),
                     [item](const engine::Ref<T>& ref) { return ref.Get() == item; })) {
        list.emplace_back(item);
    }
}

} // namespace

void Weapons::Fields(engine::FieldVisitor& v) {
    v.Field("_enemyCantPick", _enemyCantPick);
    v.Field("_damage", _damage);
    v.Field("_throwDamage", _throwDamage);
    v.Field("_currentDamage", _currentDamage);
    v.Field("_pickUpRange", _pickUpRange);
    v.Field("_animationHand", _animationHand);
    // Checked on reading alone, since the number comes from content and may lie outside the enum;
    // writing a weapon out never rejects it.
    if (v.IsReading() && (static_cast<int>(_animationHand) < 0 || static_cast<int>(_animationHand) > 2)) {
        v.Reject("_animationHand", "a hand is 0 (left), 1 (right) or 2 (both)");
    }
    v.Field("_useCount", _useCount);
    v.Field("_defaultMaterail", _defaultMaterail);
    v.Field("_shiningMaterial", _shiningMaterial);
    v.Field("_broken", _broken);
    v.Field("_weaponAttacks", _weaponAttacks);
    if (v.IsReading() && _weaponAttacks.empty()) {
        v.Reject("_weaponAttacks", "a weapon needs at least one swing");
    }
    v.Field("_throwForce", _throwForce);
    v.Field("_instantHide", _instantHide);
    v.Field("_throwCount", _throwCount);
    if (v.IsReading() && _throwCount < 0) {
        v.Reject("_throwCount", "a throw count cannot be below zero");
    }
    v.Field("_throwAttack", _throwAttack);
    v.Field("_attackEffect", _attackEffect);
    v.Field("_hitSound", _hitSound);
    v.Field("_breakSound", _breakSound);
    v.Field("_dropSound", _dropSound);
    v.Field("_myRigidBody", _myRigidBody);
    v.Field("_flickerEffect", _flickerEffect);
    v.Field("_gamePlayManager", _gamePlayManager);
    v.Field("_throwed", _throwed);
    v.Field("_throwedCheck", _throwedCheck);
    v.Field("_throwDirection", _throwDirection);
    v.Field("HitLayerMask", HitLayerMask);
    v.Field("holdedHand", holdedHand);
    v.Field("_picked", _picked);
    v.Field("_enemyWantsToPick", _enemyWantsToPick);
    v.Field("_hitBefore", _hitBefore);
}

engine::GameObject* Weapons::Model() const {
    engine::Transform& self = transform();
    // The child count is tested first, so a weapon without children gives null and callers must
    // allow for that.
    return self.ChildCount() > 0 ? &self.GetChild(0)->gameObject() : nullptr;
}

void Weapons::Awake() {
    _myTransform = &transform();
    _myRigidBody = GetComponent<engine::Rigidbody>();
    _pointBlankHits.reserve(HitListRoom);
    _hitBefore.reserve(HitListRoom);
    _flickerEffect = GetComponent<Flicker>();
    if (Flicker* flicker = _flickerEffect.Get()) {
        // Whatever the list held is replaced. The worn-out model takes precedence over the intact
        // one as the part that flickers, and it starts hidden.
        flicker->GFX.clear();
        if (engine::GameObject* broken = _broken.Get()) {
            broken->SetActive(false);
            flicker->GFX.emplace_back(broken);
        } else if (engine::GameObject* model = Model()) {
            flicker->GFX.emplace_back(model);
        }
    } else if (engine::GameObject* broken = _broken.Get()) {
        broken->SetActive(false);
    }
}

void Weapons::Start() {
    // A stage set by content is kept; the search runs just for a weapon that has none.
    if (!_gamePlayManager) {
        _gamePlayManager = FindFightStage();
    }
    if (FightStage* manager = _gamePlayManager.Get()) {
        AddRefOnce(manager->_allWeapons, this);
        AddRefOnce(manager->_availableWeapons, this);
    }
    // A weapon already in a hand by now keeps its material, as the shine marks one that can be
    // picked up.
    if (!_picked) {
        ShiningMaterial();
    }
}

void Weapons::OnDestroy() {
    Unregister();
}

void Weapons::Unregister() {
    // The stage may be destroyed before the weapon; the handle then reads as null and there is
    // nothing left to leave. A second call, as when a hidden weapon is later destroyed, finds no
    // entry and changes nothing.
    if (FightStage* manager = _gamePlayManager.Get()) {
        EraseRef(manager->_allWeapons, this);
        EraseRef(manager->_availableWeapons, this);
    }
}

void Weapons::LateUpdate() {
    const FightStage* manager = _gamePlayManager.Get();
    // Throw does not touch _picked and Land clears it, so a weapon that was picked up before its
    // throw is not clamped in flight, but is again once it lies ready for another fighter.
    if (_picked || manager == nullptr) {
        return;
    }
    // A loose weapon stays a step inside the ends of a special boss's closed yard.
    const engine::Vec3 position =
        manager->InsidePlayArea(transform().Position(), manager->SpecialBossScene(), 1);
    // Height is left out of the comparison, and a weapon already inside the area is not moved at
    // all.
    if (position.x != transform().Position().x || position.z != transform().Position().z) {
        transform().SetPosition(position);
    }
}

void Weapons::Throw(int direction, uint32_t hitLayerMask) {
    // Targets met by the previous throw may be hit again by this one.
    _hitBefore.clear();
    // The throw is paid for here and judged in Land: a count of 1 drops to 0 and the weapon
    // vanishes after landing, while a count of 2 leaves 1 and it can be picked up again.
    _throwCount -= 1;
    // The two flags end at different times: _throwedCheck stops at the first hit or at landing,
    // while _throwed normally lasts until Land, so a weapon that has hit someone still gets its
    // landing handled.
    _throwed = _throwedCheck = true;
    _throwDirection = direction;
    // Must be set before DrawHitBox below, which reads the mask from this field.
    HitLayerMask = hitLayerMask;
    if (engine::Rigidbody* body = _myRigidBody.Get()) {
        // A kinematic body ignores forces, so this has to come before AddForce or the weapon would
        // hang in place.
        body->SetIsKinematic(false);
    }
    // A target already inside the box is hit where it stands: the weapon only drops onto it.
    bool pointBlank = false;
    // This look only chooses the push. It deals no damage and leaves _hitBefore empty, so the same
    // target is still new to Check4Hit, which does the hitting.
    DrawHitBox(_throwAttack.CollSize, _pointBlankHits);
    for (engine::Collider* collider : _pointBlankHits) {
        engine::GameObject& target = collider->gameObject();
        if (target.GetComponent<BreakableObj>() != nullptr) {
            pointBlank = true;
            break;
        }
        const CharacterControl* fighter = target.GetComponent<CharacterControl>();
        // Fighters on the floor or dead do not count, so the weapon flies on over them with its
        // full force.
        if (fighter != nullptr && fighter->_state != AnimStates::KNOCKDOWN &&
            fighter->_state != AnimStates::DEATH) {
            pointBlank = true;
            break;
        }
    }
    AddForce(pointBlank ? PointBlankDrop : _throwForce, static_cast<float>(direction));
    StartSequence(ThrowCheck4Hit());
}

void Weapons::AddForce(const engine::Vec2& force, float direction) {
    thrown_flight::AddForce(_myRigidBody.Get(), force, direction, thrown_flight::WeaponSpin);
}

void Weapons::DrawHitBox(const engine::Vec2& collSize, std::vector<engine::Collider*>& out) const {
    engine::Physics::OverlapBox(transform().Position(), thrown_flight::HitBoxHalfExtents(collSize),
                                HitLayerMask, out);
}

engine::Sequence Weapons::ThrowCheck4Hit() {
    // The first test waits for the delay; a weapon that lands within it has its flag cleared and
    // the loop never runs.
    co_await engine::WaitForSeconds{thrown_flight::CheckDelay};
    while (_throwedCheck) {
        Check4Hit();
        co_await engine::NextFrame{};
    }
}

void Weapons::Check4Hit() {
    bool hit = false;
    // NewHits records what it returns at once, before the checks below. A fighter passed over here
    // because he cannot react or is knocked down is therefore not tried again through that
    // collider during this throw.
    thrown_flight::NewHits(transform().Position(), _throwAttack.CollSize, HitLayerMask, _hitBefore, _hits);
    for (engine::Collider* collider : _hits) {
        engine::GameObject& target = collider->gameObject();
        if (BreakableObj* object = target.GetComponent<BreakableObj>()) {
            object->Breake(_throwDirection);
            hit = true;
            // The loop goes on after a hit, so everything new in the box this frame is struck; the
            // flight test ends afterwards.
            continue;
        }
        CharacterControl* fighter = target.GetComponent<CharacterControl>();
        if (fighter == nullptr || !fighter->CanReact(_throwAttack) ||
            fighter->_state == AnimStates::KNOCKDOWN || fighter->_state == AnimStates::DEATH) {
            continue;
        }
        fighter->_attackDirection = _throwDirection;
        fighter->MakeReaction(_throwAttack, _currentDamage, this, true, true);
        hit = true;
    }
    if (!hit) {
        return;
    }
    _throwedCheck = false;
    // The weapon bounces off: AddForce stops it, then pushes it mostly upwards. The random x
    // already carries its own sign, from -0.5 to 0.5, hence the fixed direction of 1.
    AddForce(thrown_flight::RandomForce({-0.5f, 0.5f}, {0.9f, 1.1f}), 1);
    if (_instantHide) {
        // Gone for good: it cannot land, so it leaves the level's lists here.
        _throwed = false;
        Unregister();
        gameObject().SetActive(false);
    }
}

void Weapons::OnCollisionEnter(const engine::Collision& collision) {
    // Contacts with fighters and objects on other layers do not count as landing; hits on those
    // come from the box test instead.
    if (collision.gameObject == nullptr ||
        collision.gameObject->Layer() != engine::Layers::NameToLayer("Environment")) {
        return;
    }
    Land(collision.relativeSpeed);
}

void Weapons::Land(float relativeSpeed) {
    _throwedCheck = false;
    // The sound comes before the _throwed check, so a loose weapon knocked hard against the level
    // is heard too.
    if (relativeSpeed > HardLandingSpeed && !_dropSound.empty()) {
        if (FightStage* manager = _gamePlayManager.Get()) {
            manager->PlaySFX(_dropSound);
        }
    }
    // A throw is settled at its first contact with the level; later bounces stop here.
    if (!_throwed) {
        return;
    }
    _throwed = false;
    FightStage* manager = _gamePlayManager.Get();
    if (_throwCount > 0) {
        // Clearing both flags opens the weapon to everyone again and lets LateUpdate clamp it once
        // more.
        _picked = _enemyWantsToPick = false;
        if (manager != nullptr) {
            AddRefOnce(manager->_availableWeapons, this);
        }
        ShiningMaterial();
        return;
    }
    if (manager != nullptr) {
        EraseRef(manager->_allWeapons, this);
    }
    // The fade runs as a sequence on the flicker, so it is used only while the object is active;
    // otherwise the weapon is hidden at once.
    if (Flicker* flicker = _flickerEffect.Get(); flicker != nullptr && gameObject().ActiveInHierarchy()) {
        flicker->StartSequence(flicker->FlickerCoroutine(VanishDelay));
    } else {
        gameObject().SetActive(false);
    }
}

void Weapons::BrokeWeapon() {
    engine::GameObject* broken = _broken.Get();
    // `_broken` is optional in content, so callers must make sure it is set before wearing the
    // weapon out.
    KA_FAIL_NULL_MSG(broken, "a breakable weapon needs its broken model");
    // When the worn-out model is itself the first child, there is no separate intact model to
    // hide.
    if (engine::GameObject* model = Model(); model != nullptr && model != broken) {
        model->SetActive(false);
    }
    broken->SetActive(true);
}

void Weapons::ApplyMaterial(const engine::Material& material) {
    // Both models get the glow, so the worn-out one already matches when BrokeWeapon swaps it in.
    for (engine::GameObject* part : {Model(), _broken.Get()}) {
        if (part == nullptr) {
            continue;
        }
        _renderers.clear();
        part->GetComponentsInChildren(_renderers, true);
        for (engine::MeshRenderer* renderer : _renderers) {
            // A weapon model is several coloured parts: the material sets how it glows, each part
            // keeps its own colour.
            renderer->GetMaterial().SetEmission(material.GetEmission());
        }
    }
}

void Weapons::DefaultMaterial() {
    ApplyMaterial(_defaultMaterail);
}

void Weapons::ShiningMaterial() {
    ApplyMaterial(_shiningMaterial);
}

} // namespace game
