/*
 * Sets up a small fight from attack data made in code, so that tests know the exact event times,
 * reach and number of attacks. The constructor first builds the shared clips, sets, grabs and
 * reactions, then spawns a hero and an enemy 1.1 apart, equips both and finally starts their
 * drivers. Fighters receive plain pointers to this data, which the fixture owns, so the sets must
 * exist before a fighter is equipped and the fixture must outlive its use. The remaining helpers
 * add further enemies and weapons or deliver a blow directly.
 */
#include "fight_fixture.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/effects/flicker.h"
#include "game/level/game_play_manager.h"

namespace fighter_test {

using game::AnimationO;
using game::AttackO;
using game::AttackSet;
using game::AttackType;

FightTest::FightTest() {
    // Called once per list, so each reaction list gets a clip of its own and a test can tell by
    // the pointer which list was played.
    auto one = [this] { return std::vector<AnimationO>{AnimationO{Clip(), 1, false}}; };
    for (auto* list :
         {&reactions._leftFaceWeak, &reactions._rightFaceWeak, &reactions._leftFaceHeavy,
          &reactions._rightFaceHeavy, &reactions._leftBodyWeak, &reactions._rightBodyWeak,
          &reactions._leftBodyHeavy, &reactions._rightBodyHeavy, &reactions._leftLegWeak,
          &reactions._rightLegWeak, &reactions._leftLegHeavy, &reactions._rightLegHeavy, &reactions._ground,
          &reactions._diesGround, &reactions._diesStandingUp, &reactions._diesStand}) {
        *list = one();
    }
    // Dodges play through the attack slot and end through its events.
    for (auto* list : {&reactions._leftFaceEskiv, &reactions._rightFaceEskiv, &reactions._bodyEskiv,
                       &reactions._lowEskiv}) {
        *list = {AnimationO{Clip({{0.3f, "AttackLock"}, {0.4f, "ToIdle"}}), 1, false}};
    }
    // Two chains of three punches, then two chains of two kicks. The kick chains differ in attack
    // type, so a test can tell which one was chosen.
    punches = {Set(3, true), Set(3, true)};
    kicks = {Set(2, true, AttackType::LegAttack), Set(2, true, AttackType::BoddyAttack)};
    groundPunches = Set(1, false, AttackType::GroundAttack);
    jumpPunches = Set(1, false, AttackType::JumpAttack);
    // An air attack ends on landing, never through "ToIdle": idle in mid-air would miss the landing.
    jumpPunches->_attacks[0].Attack._animation = Clip({{0.3f, "AttackLock"}});
    powerPunches = Set(1, false);
    powerPunches->_attacks[0]._attackStyle = game::AttackStyle::PowerAttack;
    for (int i = 0; i < 3; ++i) {
        comboSteps._movements.push_back(game::ComboMovement{0.25f, MakeAttackO()});
    }
    // Keeps the address of the steps member, which is valid as long as the fixture lives.
    combo._combos.push_back(game::ComboO{121, {&comboSteps}});
    standingGrab = Grabs(3);
    flyingGrab = Grabs(3);
    groundGrab = Grabs(3, true);
    grabEmptyClip = Clip({{0.3f, "AttackLock"}, {0.4f, "ToIdle"}});

    hero = Spawn("Fighters/Strand", engine::Vec3(0, 0, 0));
    enemy = Spawn("Fighters/ThugBruiser", engine::Vec3(0, 0, 1.1f));
    // A constructor cannot use the fatal test assertions, so a failed spawn simply ends the set-up
    // here. The drivers are not assigned in that case, and a test has to check both fighters
    // before relying on them.
    if (hero == nullptr || enemy == nullptr) {
        return;
    }
    Equip(*hero);
    Equip(*enemy);
    Activate(*hero);
    heroDriver = hero->GetComponent<game::PlayerControl>();
    heroDriver->_eskivFreq = 0;
    manager->_playerControl = heroDriver;
    enemyDriver = enemy->GetComponent<game::EnemyControl>();
    enemy->_gamePlayManager = manager;
    enemy->_dontRun = false;
    // These driver values are repeated for further enemies in AddEnemy; a change here belongs
    // there too, or the enemies will behave differently.
    enemyDriver->_eskivFreq = 0;
    enemyDriver->_defenceFreq = -1;
    enemyDriver->_avoidGrabFreq = -1;
    enemyDriver->_health = 20;
    // The driver's start-up calls come last, after its health, frequencies and manager are in
    // place.
    enemyDriver->AwakeProc();
    enemyDriver->SetValues();
    world.Step(5);
}

// Builds a clip without bone tracks from pairs of time and event name. Events are kept in the
// order given, so callers list them by rising time.
engine::AnimationClip* FightTest::Clip(const std::vector<std::pair<float, std::string>>& events,
                                       float length) {
    engine::AnimationClip::Data data;
    data.length = length;
    for (const auto& [time, name] : events) {
        data.events.push_back(engine::AnimationEvent{time, name});
    }
    // The vector holds owning pointers, so when it grows the clips themselves stay put and
    // pointers handed out earlier remain valid.
    _clips.push_back(std::make_unique<engine::AnimationClip>(std::move(data)));
    return _clips.back().get();
}

AttackO FightTest::MakeAttackO(AttackType type, bool powered, bool knockDown) {
    AttackO attack;
    attack.Attack = AnimationO{AttackClip(), 1, false};
    attack._attackType = type;
    attack._poweredAttack = powered;
    attack._knockDown = knockDown;
    // A reach of 1.3 passes the enemy standing at 1.1. For a box centred 1.0 above the root, the
    // half-height of 0.7 covers 0.3 to 1.7.
    attack.CollSize = engine::Vec2(1.3f, 0.7f);
    // The half-height of 1.0 brings such a box down to the floor, where a lying body is.
    if (type == AttackType::GroundAttack) {
        attack.CollSize = engine::Vec2(1.4f, 1.0f);
    }
    return attack;
}

// The set belongs to the fixture but is returned for changes: the constructor replaces the clip of
// the air attack and the style of the power attack afterwards.
AttackSet* FightTest::Set(int count, bool comboStyle, AttackType type) {
    _sets.push_back(std::make_unique<AttackSet>());
    AttackSet* set = _sets.back().get();
    set->_comboStyle = comboStyle;
    for (int i = 0; i < count; ++i) {
        set->_attacks.push_back(MakeAttackO(type));
    }
    return set;
}

// All equipped fighters share the same sets, so a change made to a set through one of them shows
// in the others. Ground kicks reuse the ground punches, and air kicks the air punches.
void FightTest::Equip(game::CharacterControl& fighter) {
    fighter._punches = punches;
    fighter._kicks = kicks;
    fighter._groundPunches = groundPunches;
    fighter._groundKicks = groundPunches;
    fighter._jumpPunches = jumpPunches;
    fighter._jumpKicks = jumpPunches;
    fighter._powerPunchs = powerPunches;
    fighter._combo = &combo;
    fighter._reactions = &reactions;
    fighter._standingGrabs = {standingGrab};
    fighter._flyingGrabs = {flyingGrab};
    fighter._groundGrabs = {groundGrab};
    fighter._grabEmpty = AnimationO{grabEmptyClip, 1, false};
}

game::Weapons* FightTest::AddWeapon(const engine::Vec3& position, game::Hand hand, int useCount, bool breaks,
                                    float throwCount) {
    engine::GameObject* object = world->CreateGameObject("Weapon");
    object->SetLayer(engine::Layers::NameToLayer("Weapon"));
    object->transform().SetPosition(position);
    engine::GameObject* model = world->CreateGameObject("Model");
    model->transform().SetParent(&object->transform(), false);
    model->AddComponent<engine::MeshRenderer>();
    // Stays null for a weapon that does not break, and the weapon then gets no broken model.
    engine::GameObject* broken = nullptr;
    if (breaks) {
        broken = world->CreateGameObject("Broken");
        broken->transform().SetParent(&object->transform(), false);
        broken->AddComponent<engine::MeshRenderer>();
    }
    object->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.1f, 0.1f, 0.8f));
    object->AddComponent<engine::Rigidbody>();
    object->AddComponent<game::Flicker>();
    auto* weapon = object->AddComponent<game::Weapons>();
    weapon->_animationHand = hand;
    weapon->_useCount = useCount;
    weapon->_throwCount = throwCount;
    weapon->_damage = 3;
    weapon->_throwDamage = 5;
    weapon->_broken = broken;
    AttackO swing = MakeAttackO();
    swing._attackDirection = game::AttackDirection::Right;
    weapon->_weaponAttacks = {swing};
    weapon->_throwAttack = MakeAttackO();
    // The release at 0.2 comes before the lock at 0.3 and idle at 0.4, so the weapon leaves the
    // hand while the throw is still playing.
    weapon->_throwAttack.Attack._animation =
        Clip({{0.2f, "ThrowWeapon"}, {0.3f, "AttackLock"}, {0.4f, "ToIdle"}});
    weapon->_throwAttack.CollSize = engine::Vec2(0.8f, 0.5f);
    weapon->_throwForce = engine::Vec2(1, 0.3f);
    weapon->_hitSound = "WeaponHit";
    weapon->_breakSound = "WeaponBreak";
    weapon->_shiningMaterial.SetEmission(engine::Color{0.5f, 0.5f, 0.2f, 1});
    // The fields are set after creation: the weapon looks at its models again.
    weapon->Awake();
    return weapon;
}

// Every step gets seven clips of its own, so three steps make 21. Only the attack clip carries
// events, the hit at 0.1 and the reaction at 0.3.
game::GrabSet* FightTest::Grabs(int steps, bool grounded) {
    _grabs.push_back(std::make_unique<game::GrabSet>());
    game::GrabSet* set = _grabs.back().get();
    set->_grapPosition = 0.8f;
    set->_releaseTime = 1.0f;
    set->_releaseAnimSpeed = 1;
    for (int i = 0; i < steps; ++i) {
        game::GrabAnimations step;
        step.Attack = Clip({{0.1f, "GrabHit"}, {0.3f, "GrabReaction"}});
        step.AttackIdle = Clip();
        step.AttackRelease = Clip();
        step.AttackKO = Clip();
        step.Reaction = Clip();
        step.ReactionIdle = Clip();
        step.ReactionRelease = Clip();
        step._grounded = grounded;
        set->_grabbCombos.push_back(step);
    }
    return set;
}

// Prepares the newcomer like the first enemy, in the same order, and leaves the fixture's `enemy`
// and its driver untouched. Returns null when the spawn fails, so callers must check.
game::CharacterControl* FightTest::AddEnemy(float z) {
    game::CharacterControl* other = Spawn("Fighters/ThugBruiser", engine::Vec3(0, 0, z));
    if (other == nullptr) {
        return nullptr;
    }
    Equip(*other);
    other->_gamePlayManager = manager;
    other->_dontRun = false;
    auto* driver = other->GetComponent<game::EnemyControl>();
    driver->_eskivFreq = 0;
    driver->_defenceFreq = -1;
    driver->_avoidGrabFreq = -1;
    driver->_health = 20;
    driver->AwakeProc();
    driver->SetValues();
    return other;
}

void FightTest::Strike(game::CharacterControl& victim, int attackerDirection, const AttackO& attack,
                       float damage, bool cantEskiv) {
    // The reaction call takes no direction, so it has to be stored on the victim first. No
    // attacker or hit box is involved, which leaves distance and clip timing out of the result.
    victim._attackDirection = attackerDirection;
    victim.MakeReaction(attack, damage, nullptr, cantEskiv, true);
}

// Gives null for a fighter without an animator. Otherwise the result can be compared by address
// with the clips made by this fixture.
const engine::AnimationClip* FightTest::SlotClip(const game::CharacterControl& fighter,
                                                 const std::string& slot) const {
    return fighter._animator ? fighter._animator->GetClip(slot) : nullptr;
}

} // namespace fighter_test
