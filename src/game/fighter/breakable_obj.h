#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/fighter/fighter_assets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace game {

class Flicker;
class FightStage;

// A crate, barrel, bin or box stack standing in the street: it breaks when struck, jumped into or hit
// by something thrown, scattering its oranges and sometimes a banana or a weapon, and a fighter can
// lift it, carry it and throw it. The supply crates falling from the sky are the same object, thrown
// from above. Fighters and the level keep handles to it, never owners, so a destroyed object reads as
// gone wherever it was held.
//
// Its first child is the intact model; `_breakeGfx` (required) names the broken pieces, a child that
// is taken out of the object at creation so the pieces stay when the object itself is switched off.
class BreakableObj : public engine::Behaviour {
    KA_COMPONENT(BreakableObj)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Breaks the object where it is: pieces, sound, its drops, then the object is switched off.
    // `direction` (1 or -1) is the way a dropped banana or weapon flies. A second call does nothing.
    void Breake(int direction);
    // Lets go of a carried object: it falls with a small random push and breaks on landing, hurting
    // nobody.
    void Drop(int direction);
    // Sends the object flying along `direction` (1 or -1); it can hit what `hitLayerMask` names.
    void Throw(int direction, uint32_t hitLayerMask);
    // One physics step of push: x along the level times `direction`, y upwards, plus a tumble.
    void AddForce(const engine::Vec2& force, float direction);
    // The colliders in the flight hit box around the object, in the query's order.
    std::vector<engine::Collider*> DrawHitBox(const engine::Vec2& collSize) const;
    // One in-flight hit test.
    void Check4Hit();
    // Runs the in-flight hit test each frame until something is hit or the object lands.
    engine::Sequence ThrowCheck4Hit();
    // True once Breake ran.
    bool Broken() const { return _broken; }

    // --- Editor data and state, in declaration order.
    engine::Ref<engine::GameObject> _breakeGfx;
    engine::Ref<FightStage> _gamePlayManager;
    engine::Ref<Flicker> _flicker;
    std::string _breakSound;
    AnimationO _liftAnimation;
    AnimationO _liftOwerWriteAnimation;
    AttackO _throwAttack;
    float _throwDamage = 10;
    float _currentDamage = 0;
    // x along the level, y upwards.
    engine::Vec2 _throwForce{2.0f, 0.5f};
    // Fighters may pick it up; a heavy stack is only broken.
    bool _liftable = true;
    // Carried by a fighter: its strikes do not break it.
    bool _lifted = false;
    bool _throwed = false;
    bool _throwedCheck = false;
    int _throwDirection = 1;
    uint32_t HitLayerMask = 0;
    std::vector<engine::Ref<engine::Collider>> _hitBefore;
    engine::Ref<engine::Rigidbody> _myRigidBody;
    // Orange units it drops when it breaks; set when the level is set up.
    int _orangeCount = 0;
    // Percent chance of a banana, and the share of health it gives back (used when above 0).
    float _spawnBananaChance = 0;
    float _bananaHealthPercent = 0;
    // Weapon numbers one of which may drop, and the percent chance that one does.
    std::vector<int> _spawnWeapons;
    float _spawnChance = 100;
    int EnvironmentLayer = -1;

private:
    void PlacePieces();
    void DropOranges();
    void DropBanana(int direction);
    void DropWeapon(int direction);

    bool _broken = false;
    // The pieces' place and turn in the object's own frame, taken before they leave it.
    engine::Vec3 _piecesOffset{0, 0, 0};
    engine::Quat _piecesTurn = engine::QuatIdentity;
    // Scratch list of the flight's new colliders, reused between frames.
    std::vector<engine::Collider*> _hits;
};

} // namespace game
