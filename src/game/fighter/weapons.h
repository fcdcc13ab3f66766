#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/graphics/material.h"
#include "game/fighter/fighter_assets.h"
#include "game/fighter/fighter_enums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Collider;
class MeshRenderer;
class Rigidbody;
class Transform;
} // namespace engine

namespace game {

class Flicker;
class FightStage;

// A hand weapon lying in the level, held by a fighter or flying after a throw. Fighters and the level
// keep handles to it (never owners), so a weapon destroyed at any point simply reads as gone.
//
// Its first child is the intact model; `_broken` (optional) is the worn-out model shown instead once
// the swings are used up.
class Weapons : public engine::Behaviour {
    KA_COMPONENT(Weapons)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Sends the weapon flying along `direction` (1 or -1); it can hit what `hitLayerMask` names.
    void Throw(int direction, uint32_t hitLayerMask);
    // An enemy chose this weapon to walk to: the others leave it to him until he lets it go.
    void ClaimForEnemy() { _enemyWantsToPick = true; }
    void ReleaseEnemyClaim() { _enemyWantsToPick = false; }
    // One physics step of push: x along the level times `direction`, y upwards, plus a spin.
    void AddForce(const engine::Vec2& force, float direction);
    // The colliders in the flight hit box around the weapon, in the query's order, into `out`.
    void DrawHitBox(const engine::Vec2& collSize, std::vector<engine::Collider*>& out) const;
    // One in-flight hit test.
    void Check4Hit();
    // Runs the in-flight hit test each frame until something is hit or the weapon lands.
    engine::Sequence ThrowCheck4Hit();
    void BrokeWeapon();
    void DefaultMaterial();
    void ShiningMaterial();
    // The intact model (the first child), or null.
    engine::GameObject* Model() const;

    // --- Editor data and state, in declaration order.
    bool _enemyCantPick = false;
    float _damage = 10;
    float _throwDamage = 10;
    float _currentDamage = 0;
    float _pickUpRange = 1.0f;
    // The hand the swings are made for; `Both` marks a two-handed weapon.
    Hand _animationHand = Hand::Right;
    // Swings left before it wears out.
    int _useCount = 0;
    engine::Material _defaultMaterail, _shiningMaterial;
    engine::Ref<engine::GameObject> _broken;
    std::vector<AttackO> _weaponAttacks;
    // x along the level, y upwards.
    engine::Vec2 _throwForce{1, 0.3f};
    bool _instantHide = false;
    // Throws left; at zero the weapon vanishes after its throw lands.
    float _throwCount = 1;
    AttackO _throwAttack;
    engine::Ref<engine::GameObject> _attackEffect;
    std::string _hitSound, _breakSound, _dropSound;
    engine::Transform* _myTransform = nullptr;
    engine::Ref<engine::Rigidbody> _myRigidBody;
    engine::Ref<Flicker> _flickerEffect;
    engine::Ref<FightStage> _gamePlayManager;
    bool _throwed = false;
    bool _throwedCheck = false;
    int _throwDirection = 1;
    uint32_t HitLayerMask = 0;
    Hand holdedHand = Hand::Right;
    bool _picked = false;
    bool _enemyWantsToPick = false;
    std::vector<engine::Ref<engine::Collider>> _hitBefore;
    std::vector<engine::Collider*> _pointBlankHits; // kept: a throw's first look does not allocate

private:
    void ApplyMaterial(const engine::Material& material);
    void Land(float relativeSpeed);
    // Takes this weapon out of both of the level's lists.
    void Unregister();

    // Scratch list of the model's renderers, reused between material changes.
    std::vector<engine::MeshRenderer*> _renderers;
    std::vector<engine::Collider*> _hits;
};

} // namespace game
