// The breakable object: creation, its flight after a throw or a drop and the hit test on the way,
// landing, and breaking into pieces with its drops.

#include "game/fighter/breakable_obj.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/data/config.h"
#include "game/effects/flicker.h"
#include "game/fighter/banana.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/orange.h"
#include "game/fighter/private/thrown_flight.h"
#include "game/fighter/weapons.h"

#include <algorithm>

namespace game {

namespace {

constexpr float PiecesFlickerDelay = 1.0f;
// The pieces burst outwards and up from the centre, in units of one physics step of the game's force.
constexpr float PieceBurst = 0.08f;
// Against an outward push of 0.08 this lift sends a piece off at about 56 degrees above the
// ground.
constexpr float PieceLift = 0.12f;

float RandomFloat(float low, float high) {
    return engine::Random::Global().Range(low, high);
}

} // namespace

// Covers the settings and much of the flight state. _broken and the place of the pieces are not
// visited; Awake measures that place anew.
void BreakableObj::Fields(engine::FieldVisitor& v) {
    v.Field("_breakeGfx", _breakeGfx);
    if (v.IsReading() && !_breakeGfx) {
        v.Reject("_breakeGfx", "a breakable object needs its broken model (the pieces it breaks into)");
    }
    v.Field("_gamePlayManager", _gamePlayManager);
    v.Field("_flicker", _flicker);
    v.Field("_breakSound", _breakSound);
    v.Field("_liftAnimation", _liftAnimation);
    v.Field("_liftOwerWriteAnimation", _liftOwerWriteAnimation);
    v.Field("_throwAttack", _throwAttack);
    v.Field("_throwDamage", _throwDamage);
    v.RequireRange("_throwDamage", _throwDamage, 0.0f, 1000.0f);
    v.Field("_currentDamage", _currentDamage);
    v.Field("_throwForce", _throwForce);
    v.Field("_liftable", _liftable);
    v.Field("_lifted", _lifted);
    v.Field("_throwed", _throwed);
    v.Field("_throwedCheck", _throwedCheck);
    v.Field("_throwDirection", _throwDirection);
    v.Field("HitLayerMask", HitLayerMask);
    v.Field("_hitBefore", _hitBefore);
    v.Field("_myRigidBody", _myRigidBody);
    v.Field("_orangeCount", _orangeCount);
    v.RequireRange("_orangeCount", _orangeCount, 0, Config::MaximumSpawnOrangeCount);
    v.Field("_spawnBananaChance", _spawnBananaChance);
    v.RequireRange("_spawnBananaChance", _spawnBananaChance, 0.0f, 100.0f);
    v.Field("_bananaHealthPercent", _bananaHealthPercent);
    v.RequireRange("_bananaHealthPercent", _bananaHealthPercent, 0.0f, 100.0f);
    v.Field("_spawnWeapons", _spawnWeapons);
    v.Field("_spawnChance", _spawnChance);
    v.RequireRange("_spawnChance", _spawnChance, 0.0f, 100.0f);
    // The numbers are indices into WeaponNames and entry 0 is not allowed: with six names, 1 to 5
    // are valid.
    if (v.IsReading()) {
        constexpr int last = static_cast<int>(Config::WeaponNames.size()) - 1;
        if (std::any_of(_spawnWeapons.begin(), _spawnWeapons.end(),
                        [](int n) { return n < 1 || n > last; })) {
            v.Reject("_spawnWeapons", "names no weapon: expected numbers 1 to " + std::to_string(last));
        }
    }
    v.Field("EnvironmentLayer", EnvironmentLayer);
}

void BreakableObj::Awake() {
    if (!_gamePlayManager) {
        _gamePlayManager = FindFightStage();
    }
    _myRigidBody = GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = _myRigidBody.Get()) {
        // The object is held still by being kinematic until Throw or Drop releases it.
        body->SetIsKinematic(true);
    }
    engine::Transform& self = transform();
    // The order of children matters: the first is the intact model, the second the pieces if no
    // reference was set.
    if (self.ChildCount() > 0) {
        self.GetChild(0)->gameObject().SetActive(true);
    }
    // This has to come before the pieces are moved to another parent below, after which they are
    // no longer a child here.
    if (!_breakeGfx && self.ChildCount() > 1) {
        _breakeGfx = &self.GetChild(1)->gameObject();
    }
    if (engine::GameObject* pieces = _breakeGfx.Get()) {
        _flicker = pieces->GetComponent<Flicker>();
        // Where the pieces sit in the object: at the break they take the place of the intact model.
        const engine::Quat unturn = glm::inverse(self.Rotation());
        // Undoing the object's rotation gives both values in its own frame, so they still fit when
        // it breaks turned another way.
        _piecesOffset = unturn * (pieces->transform().Position() - self.Position());
        _piecesTurn = unturn * pieces->transform().Rotation();
        // The pieces live on when the object is switched off at its break.
        FightStage* manager = _gamePlayManager.Get();
        pieces->transform().SetParent(manager != nullptr ? &manager->transform() : nullptr, true);
        pieces->SetActive(false);
    }
    EnvironmentLayer = engine::Layers::NameToLayer("Environment");
}

void BreakableObj::OnDestroy() {
    // Pieces never shown go with the object; shown ones blink out on their own.
    if (engine::GameObject* pieces = _breakeGfx.Get(); pieces != nullptr && !_broken) {
        // Awake took the pieces out from under this object, so they would outlive it unless
        // destroyed here.
        if (engine::World* world = engine::World::CurrentOrNull()) {
            world->Destroy(pieces);
        }
    }
}

// Two flags steer the flight: _throwed makes the object break on landing, _throwedCheck keeps the
// hit test running. The list of earlier hits is emptied so that a new throw can strike the same
// targets again.
void BreakableObj::Throw(int direction, uint32_t hitLayerMask) {
    _hitBefore.clear();
    _throwed = _throwedCheck = true;
    _throwDirection = direction;
    HitLayerMask = hitLayerMask;
    if (engine::Rigidbody* body = _myRigidBody.Get()) {
        // Must precede AddForce, since a kinematic body does not respond to forces.
        body->SetIsKinematic(false);
    }
    AddForce(_throwForce, static_cast<float>(direction));
    StartSequence(ThrowCheck4Hit());
}

void BreakableObj::Drop(int direction) {
    // Only the push follows the carrier; the break on landing keeps the object's last throw direction.
    _throwed = true;
    // Unlike Throw, no hit test is started, so a dropped object strikes nobody on its way down but
    // still breaks on the ground.
    if (engine::Rigidbody* body = _myRigidBody.Get()) {
        body->SetIsKinematic(false);
    }
    AddForce(thrown_flight::RandomForce({-0.5f, 0.5f}, {0.5f, 1.2f}), static_cast<float>(direction));
}

void BreakableObj::AddForce(const engine::Vec2& force, float direction) {
    thrown_flight::AddForce(_myRigidBody.Get(), force, direction, thrown_flight::ObjectSpin);
}

std::vector<engine::Collider*> BreakableObj::DrawHitBox(const engine::Vec2& collSize) const {
    return thrown_flight::HitBox(transform().Position(), collSize, HitLayerMask);
}

// Nothing is tested during the initial delay, then there is one test per frame. The condition is
// read before each test, so an object that lands or breaks during the delay is never tested.
engine::Sequence BreakableObj::ThrowCheck4Hit() {
    co_await engine::WaitForSeconds{thrown_flight::CheckDelay};
    while (_throwedCheck && !_broken) {
        Check4Hit();
        co_await engine::NextFrame{};
    }
}

// One test can strike several targets: the loop goes through all the new hits, and the object
// itself breaks only afterwards.
void BreakableObj::Check4Hit() {
    bool hit = false;
    thrown_flight::NewHits(transform().Position(), _throwAttack.CollSize, HitLayerMask, _hitBefore, _hits);
    for (engine::Collider* collider : _hits) {
        engine::GameObject& target = collider->gameObject();
        // Breakable objects are dealt with first. The object's own collider and those already
        // broken also end here and do not count as hits.
        if (BreakableObj* object = target.GetComponent<BreakableObj>()) {
            if (object != this && !object->_broken) {
                engine::Log::Line("BreakableObj '" + gameObject().Name() + "' broke '" + target.Name() + "'");
                // The struck object breaks in the direction of this throw, so its banana and
                // weapon fly the same way.
                object->Breake(_throwDirection);
                hit = true;
            }
            continue;
        }
        CharacterControl* fighter = target.GetComponent<CharacterControl>();
        if (fighter == nullptr) {
            continue;
        }
        const bool canReact = fighter->CanReact(_throwAttack);
        // A fighter who is down or dead does not stop the object, which flies on over him.
        if (canReact && (fighter->_state == AnimStates::KNOCKDOWN || fighter->_state == AnimStates::DEATH)) {
            continue;
        }
        // One that cannot react (an invulnerable hero) still stops the object: it breaks on him.
        hit = true;
        if (canReact) {
            fighter->_attackDirection = _throwDirection;
            fighter->MakeReaction(_throwAttack, _currentDamage, nullptr, true, false);
        }
    }
    // Breaking waits until after the loop because it switches the object off; every target of this
    // frame has received its blow by then.
    if (hit) {
        _throwedCheck = false;
        Breake(_throwDirection);
    }
}

// Only the environment counts as a landing; contact with fighters or other objects is left to the
// hit test. Any landing ends that test, but only a thrown or dropped object breaks.
void BreakableObj::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject == nullptr || collision.gameObject->Layer() != EnvironmentLayer) {
        return;
    }
    _throwedCheck = false;
    if (_throwed) {
        _throwed = false;
        Breake(_throwDirection);
    }
}

// The flag is set before anything else, so a hit and a landing in close succession produce one set
// of pieces and drops.
void BreakableObj::Breake(int direction) {
    if (_broken) {
        return;
    }
    _broken = true;
    _throwed = _throwedCheck = false;
    PlacePieces();
    if (FightStage* manager = _gamePlayManager.Get(); manager != nullptr && !_breakSound.empty()) {
        manager->PlaySFX(_breakSound);
    }
    DropOranges();
    DropBanana(direction);
    DropWeapon(direction);
    // Switched off last, once the pieces and drops have been placed from its position.
    gameObject().SetActive(false);
}

void BreakableObj::PlacePieces() {
    engine::GameObject* pieces = _breakeGfx.Get();
    KA_FAIL_NULL_MSG(pieces, "a breakable object needs its pieces");
    // The pieces start where the object is as it breaks, turned as it is: a thrown object bursts in
    // the air where it struck, not as a whole one standing on the ground below.
    const engine::Transform& self = transform();
    // The stored offset is turned with the object: with an offset of (0.5, 0, 0), an object at (4,
    // 1, 0) turned half round about the vertical puts its pieces at (3.5, 1, 0).
    const engine::Vec3 at = self.Position() + self.Rotation() * _piecesOffset;
    pieces->transform().SetPosition(at);
    pieces->transform().SetRotation(self.Rotation() * _piecesTurn);
    pieces->SetActive(true);
    const float scale = engine::Time::FixedDeltaTime() * Config::FORCE_MULTIPLYER;
    engine::Transform& root = pieces->transform();
    for (int i = 0; i < root.ChildCount(); ++i) {
        engine::Transform* piece = root.GetChild(i);
        engine::Rigidbody* body = piece->gameObject().GetComponent<engine::Rigidbody>();
        if (body == nullptr) {
            continue;
        }
        // The outward direction is level and of length 1: a piece at (0.3, 0.8, 0.4) from the
        // centre gives (0.6, 0, 0.8).
        engine::Vec3 out = piece->Position() - at;
        out.y = 0;
        // A piece almost at the centre has no usable direction, and normalizing a zero vector
        // would give invalid numbers; it goes practically straight up instead.
        if (glm::length(out) > 0.001f) {
            out = glm::normalize(out);
        }
        // Multiplying by the mass gives light and heavy pieces the same change of speed.
        body->AddForce((out * PieceBurst + engine::Vec3(0, PieceLift, 0)) * scale * body->Mass(),
                       engine::ForceMode::Force);
        // Drawn one at a time because C++ does not fix the order in which constructor arguments in
        // parentheses are evaluated.
        const float tx = RandomFloat(-1, 1);
        const float ty = RandomFloat(-1, 1);
        const float tz = RandomFloat(-1, 1);
        body->AddTorque(engine::Vec3(tx, ty, tz) * scale * 0.02f, engine::ForceMode::Force);
    }
    if (Flicker* flicker = _flicker.Get()) {
        // Run by the flicker itself, whose object stays active, since this object is about to be
        // switched off.
        flicker->StartSequence(flicker->FlickerCoroutine(PiecesFlickerDelay));
    }
}

void BreakableObj::DropOranges() {
    FightStage* manager = _gamePlayManager.Get();
    if (manager == nullptr) {
        return;
    }
    const engine::Vec3 at = transform().Position();
    for (int i = 0; i < _orangeCount; ++i) {
        // The stage may have no orange to give, in which case fewer than _orangeCount appear. Each
        // one is worth 1, so a count of 3 means three separate oranges.
        if (Orange* orange = manager->TakeOrange()) {
            orange->_orangeCount = 1;
            orange->Spawn(at);
        }
    }
}

void BreakableObj::DropBanana(int direction) {
    // The roll is a whole number from 0 to 99, so a chance of 25 succeeds on 0 to 24, a chance of
    // 0 never and 100 always.
    if (!(_spawnBananaChance > static_cast<float>(engine::Random::Global().Range(0, 100)))) {
        return;
    }
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>("Banana");
    engine::GameObject* object =
        source != nullptr ? engine::Instantiate(*source, transform().Position(), engine::QuatIdentity)
                          : nullptr;
    // A missing template, a failed creation and a template without a Banana all end in the same
    // error, and the other drops still go ahead.
    Banana* banana = object != nullptr ? object->GetComponent<Banana>() : nullptr;
    if (banana == nullptr) {
        engine::Log::Error("BreakableObj '" + gameObject().Path() + "': 'Banana' is not a banana template");
        return;
    }
    // Zero means that the template keeps its own percentage.
    if (_bananaHealthPercent > 0) {
        banana->_healthPercent = _bananaHealthPercent;
    }
    banana->Spawn(transform().Position(), direction);
}

void BreakableObj::DropWeapon(int direction) {
    // An empty list returns before the roll, so it uses up no random number.
    if (_spawnWeapons.empty() ||
        !(_spawnChance > static_cast<float>(engine::Random::Global().Range(0, 100)))) {
        return;
    }
    // Repeating a number raises its odds: from 2, 2, 5 weapon 2 comes in two cases out of three.
    const int n = _spawnWeapons[static_cast<size_t>(
        engine::Random::Global().Range(0, static_cast<int>(_spawnWeapons.size())))];
    // Fields checks the list only when it is read, so numbers set later by code are checked here
    // before they index WeaponNames.
    if (n < 1 || static_cast<size_t>(n) >= Config::WeaponNames.size()) {
        return;
    }
    const std::string path = "items/" + Config::WeaponNames[static_cast<size_t>(n)];
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>(path);
    engine::GameObject* object =
        source != nullptr ? engine::Instantiate(*source, transform().Position(), engine::QuatIdentity)
                          : nullptr;
    if (object == nullptr) {
        engine::Log::Error("BreakableObj '" + gameObject().Path() + "': no weapon template " + path);
        return;
    }
    // A weapon without a body stays where it was created.
    if (engine::Rigidbody* body = object->GetComponent<engine::Rigidbody>()) {
        const float scale = engine::Time::FixedDeltaTime() * Config::FORCE_MULTIPLYER;
        body->SetIsKinematic(false);
        const float x = RandomFloat(-0.2f, 0.2f);
        // The blow's direction runs along z: 1 gives a push of 0.2 to 0.4, -1 gives -0.4 to -0.2.
        // The mass is not multiplied in as it is for the pieces, so a heavier weapon flies less
        // far.
        const float z = RandomFloat(0.2f, 0.4f) * static_cast<float>(direction);
        body->AddForce(engine::Vec3(x, 1.5f, z) * scale, engine::ForceMode::Force);
    }
}

} // namespace game
