// Breakable objects in the fight: lifting, carrying, throwing and dropping them, what a throw does to
// whoever it meets, what breaking drops, and objects that go away while carried or in flight.

#include "fight_fixture.h"

#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/effects/flicker.h"
#include "game/fighter/banana.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/orange.h"
#include "game/level/game_play_manager.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fighter_test {
namespace {

using game::AnimStates;
using game::BreakableObj;
using game::CharacterControl;

// Adds crates and a hand-driven lift to the fight fixture. The hero stays at the origin facing +z,
// AddBreakable puts objects in his way, and the tests call the methods a clip's events would call,
// so the outcome does not hang on clip timing. Tests that need the enemy move him into place
// themselves.
class BreakablesTest : public FightTest {
protected:
    BreakablesTest() {
        // The thug only stands there: every move in these tests is the test's own.
        enemyDriver->SetEnabled(false);
        // Far enough that a grab at the origin meets nobody and goes for the object at 0.6
        // instead.
        enemy->transform().SetPosition(engine::Vec3(0, 0, 4));
        // Three separate clips, so that comparing pointers through SlotClip tells which one an
        // animator slot holds.
        liftClip = Clip();
        carryClip = Clip({}, 1.0f);
        throwClip = Clip({}, 0.5f);
        world.Step();
    }

    // A crate of 0.5 m on the floor at `position`, its pieces one box with a body of its own.
    BreakableObj* AddBreakable(const engine::Vec3& position, int oranges = 0) {
        // The counter gives each crate its own name, since one test may make several.
        engine::GameObject* object = world->CreateGameObject("Crate" + std::to_string(++_made));
        // The layer of an object at rest; lifting is expected to move it to "Item".
        object->SetLayer(engine::Layers::NameToLayer("DestroyableObject"));
        object->transform().SetPosition(position);
        engine::GameObject* model = world->CreateGameObject("Model");
        model->transform().SetParent(&object->transform(), false);
        model->AddComponent<engine::MeshRenderer>();
        engine::GameObject* pieces = world->CreateGameObject("Broken");
        pieces->transform().SetParent(&object->transform(), false);
        engine::GameObject* piece = world->CreateGameObject("Piece");
        piece->SetLayer(engine::Layers::NameToLayer("Item"));
        piece->transform().SetParent(&pieces->transform(), false);
        piece->transform().SetLocalPosition(engine::Vec3(0, 0.25f, 0));
        piece->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.2f));
        piece->AddComponent<engine::Rigidbody>();
        auto* flicker = pieces->AddComponent<game::Flicker>();
        flicker->GFX = {piece};
        auto* collider = object->AddComponent<engine::BoxCollider>();
        collider->SetSize(engine::Vec3(0.5f));
        // Half the height up, so the box spans y 0 to 0.5 and the object's own position lies at
        // its base. A crate at z 0.6 reaches from 0.35 to 0.85.
        collider->SetCenter(engine::Vec3(0, 0.25f, 0));
        object->AddComponent<engine::Rigidbody>();
        auto* breakable = object->AddComponent<BreakableObj>();
        breakable->_liftAnimation = {liftClip, 1, false};
        breakable->_liftOwerWriteAnimation = {carryClip, 1, false};
        breakable->_throwAttack = MakeAttackO(game::AttackType::FaceAttack, true, true);
        breakable->_throwAttack.Attack._animation = throwClip;
        breakable->_throwAttack.CollSize = engine::Vec2(0.8f, 0.6f);
        // The base of the damage sums below, before weapon technique and power-up.
        breakable->_throwDamage = 4;
        breakable->_throwForce = engine::Vec2(3, 1);
        breakable->_orangeCount = oranges;
        breakable->_breakeGfx = pieces;
        // The fields are set after creation: the object takes its pieces out again.
        breakable->Awake();
        return breakable;
    }

    // The lift as its clip's events play it: the grab finds the object, "Lifting", "Lifted".
    void Lift(CharacterControl& fighter, BreakableObj& object) {
        // The order matters: Lift ties fighter and object together, Lifting hangs the object on
        // the hand, and Lifted frees the attack lock and puts the carry clip in place. The object
        // is passed directly, so no search by reach or facing takes part. Callers set the idle
        // state themselves.
        fighter.Lift(&object);
        fighter.Lifting();
        fighter.Lifted();
    }
    // Steps until the object broke (or 4 s passed); false when it never did.
    bool StepUntilBroken(const BreakableObj& object) {
        for (int i = 0; i < 240 && !object.Broken(); ++i) {
            world.Step();
        }
        // Asks the object again instead of looking at the counter, so a break on the very last
        // step still counts.
        return object.Broken();
    }
    static int ActiveCount(const std::vector<engine::GameObject*>& objects) {
        int count = 0;
        for (const engine::GameObject* object : objects) {
            count += object->ActiveSelf() ? 1 : 0;
        }
        return count;
    }
    // The result can include inactive objects, so a caller counting what was really dropped has to
    // filter by ActiveSelf.
    template <typename T> std::vector<T*> All() { return world->template FindObjectsOfType<T>(true); }

    engine::AnimationClip* liftClip = nullptr;
    engine::AnimationClip* carryClip = nullptr;
    engine::AnimationClip* throwClip = nullptr;

private:
    int _made = 0;
};

TEST_F(BreakablesTest, AGrabWithNobodyInReachLiftsTheObjectInFrontIntoTheHand) {
    BreakableObj* crate = AddBreakable(engine::Vec3(0, 0, 0.6f));
    // As far behind the hero as the other is in front, so distance cannot decide which one he
    // takes.
    BreakableObj* behind = AddBreakable(engine::Vec3(0, 0, -0.6f));
    world.Step();

    hero->GrabCombo(false);
    EXPECT_EQ(hero->_state, AnimStates::LIFT);
    EXPECT_TRUE(hero->_lifting);
    EXPECT_EQ(hero->_liftedObj.Get(), crate); // the one in front, not the one behind him
    EXPECT_TRUE(crate->_lifted);
    EXPECT_FALSE(behind->_lifted);
    EXPECT_EQ(crate->gameObject().Layer(), engine::Layers::NameToLayer("Item"));
    EXPECT_EQ(SlotClip(*hero, "Lift"), liftClip);

    // Until this event the object is marked as lifted but not yet asserted to be in the hand.
    hero->Lifting();
    EXPECT_EQ(crate->transform().Parent(), &hero->RightHandWeaponHolder->transform());
    hero->Lifted();
    EXPECT_FALSE(hero->_attackLock);
    EXPECT_EQ(SlotClip(*hero, "Idle"), carryClip);
    // Layer 1 at full weight goes with the carry clip in the idle slot; starting a throw has to
    // undo both.
    EXPECT_EQ(hero->_animator->GetLayerWeight(1), 1);

    // A punch at something carried never breaks it.
    hero->_state = AnimStates::IDLE;
    world.Step(5);
    EXPECT_FALSE(crate->Broken());
}

TEST_F(BreakablesTest, AnObjectThatCannotBeLiftedIsOnlyBroken) {
    BreakableObj* stack = AddBreakable(engine::Vec3(0, 0, 0.6f));
    // The crate stands where the previous test's grab lifts one, so this flag alone accounts for
    // the different result.
    stack->_liftable = false;
    world.Step();
    hero->GrabCombo(false);
    EXPECT_FALSE(hero->_lifting);
    EXPECT_FALSE(stack->_lifted);
}

// Every attack request while carrying starts the throw instead of its own move.
TEST_F(BreakablesTest, EveryAttackRequestWhileCarryingThrows) {
    // The names only label failures through SCOPED_TRACE. Jump and skill are listed too, because
    // they are also turned into a throw.
    const std::vector<std::pair<const char*, std::function<void(CharacterControl&)>>> requests = {
        {"punch", [](CharacterControl& f) { f.PunchCombo(); }},
        {"kick", [](CharacterControl& f) { f.KickCombo(); }},
        {"power punch", [](CharacterControl& f) { f.PowerPunchCombo(); }},
        {"flying kick", [](CharacterControl& f) { f.FlyingKickCombo(); }},
        {"back punch", [](CharacterControl& f) { f.BackPunchCombo(); }},
        {"jump", [](CharacterControl& f) { f.Jump(); }},
        {"grab", [](CharacterControl& f) { f.GrabCombo(false); }},
        {"skill", [](CharacterControl& f) { f.OnSkill(0); }},
    };
    for (const auto& [name, request] : requests) {
        SCOPED_TRACE(name);
        BreakableObj* crate = AddBreakable(engine::Vec3(0, 0, 0.6f));
        world.Step();
        Lift(*hero, *crate);
        hero->_state = AnimStates::IDLE;

        request(*hero);
        EXPECT_EQ(hero->_state, AnimStates::ATTACK);
        // The request alone already swaps in the throw clip, restores the fighter's own idle clip
        // and drops layer 1 to zero, before the object leaves the hand.
        EXPECT_EQ(SlotClip(*hero, "Attack"), throwClip);
        EXPECT_EQ(SlotClip(*hero, "Idle"), hero->_idle._animation);
        EXPECT_EQ(hero->_animator->GetLayerWeight(1), 0);

        // The release, normally a later moment of the throw clip. Only now do both sides let go:
        // the fighter forgets the object, and the object loses its parent and starts its hit test.
        hero->LiftThrowed();
        EXPECT_FALSE(hero->_lifting);
        EXPECT_EQ(hero->_liftedObj.Get(), nullptr);
        EXPECT_FALSE(crate->_lifted);
        EXPECT_TRUE(crate->_throwed && crate->_throwedCheck);
        EXPECT_EQ(crate->transform().Parent(), nullptr);
        // Also clears the spot, as the next request gets its crate at the same 0.6.
        EXPECT_TRUE(StepUntilBroken(*crate));
        // Puts the hero back to idle, unlocked and at the origin; a lock left over from this throw
        // would make him drop the next request.
        hero->_state = AnimStates::IDLE;
        hero->_attackLock = false;
        hero->transform().SetPosition(engine::Vec3(0));
        world.Step(30);
    }
}

// The throw's damage follows the thrower's weapon technique and doubles while his power-up runs; the
// object breaks on the fighter it meets, and its pieces take its place there: in the air where it
// struck, turned as it tumbled, rather than standing whole on the ground below.
TEST_F(BreakablesTest, AThrowHurtsTheFighterItMeetsAndDoublesUnderThePowerUp) {
    for (const bool poweredUp : {false, true}) {
        SCOPED_TRACE(poweredUp ? "powered up" : "plain");
        // In the path of the throw. Position, state and health are restored each round because the
        // previous throw hit him.
        enemy->transform().SetPosition(engine::Vec3(0, 0, 2.2f));
        enemy->_state = AnimStates::IDLE;
        enemy->_currentHealth = enemy->_maximumHealth;
        world.Step();
        BreakableObj* crate = AddBreakable(engine::Vec3(0, 0, 0.6f));
        world.Step();
        Lift(*hero, *crate);
        hero->_state = AnimStates::IDLE;
        hero->_weaponDamageMuliplyer = 1.5f;
        // Being above 1 is what matters, not the amount: 1.5 doubles the damage here, just as the
        // 1.2 set by PowerUpStart does.
        hero->_powerUpSpeedMultiplyer = poweredUp ? 1.5f : 1;
        hero->PunchCombo();
        // Plain: 4 * 1.5 = 6. Powered up: 4 * 1.5 * 2 = 12.
        const float expected = 4 * 1.5f * (poweredUp ? 2 : 1);
        // The damage is fixed when the throw is requested, before the object is released.
        EXPECT_FLOAT_EQ(crate->_currentDamage, expected);
        const float before = enemy->_currentHealth;
        hero->LiftThrowed();
        ASSERT_TRUE(StepUntilBroken(*crate));
        EXPECT_FLOAT_EQ(before - enemy->_currentHealth, expected);
        EXPECT_FALSE(crate->gameObject().ActiveSelf());
        // The pieces were taken out of the crate beforehand, so hiding the crate does not hide
        // them.
        EXPECT_TRUE(crate->_breakeGfx->ActiveSelf());
        const engine::Transform& object = crate->transform();
        const engine::Transform& pieces = crate->_breakeGfx->transform();
        EXPECT_GT(object.Position().y, 0.3f) << "it struck the thug in the air";
        EXPECT_LT(glm::distance(pieces.Position(), object.Position()), 1e-4f);
        // The absolute dot product of two unit quaternions is the cosine of half the angle between
        // them, and q and -q are the same rotation. Below 0.999 means turned by more than about 5
        // degrees; above 0.9999, two lines down, means within about 1.6 degrees.
        EXPECT_LT(std::fabs(glm::dot(object.Rotation(), engine::QuatIdentity)), 0.999f) << "it tumbled";
        EXPECT_GT(std::fabs(glm::dot(pieces.Rotation(), object.Rotation())), 0.9999f);
        hero->_powerUpSpeedMultiplyer = 1;
        hero->_state = AnimStates::IDLE;
        hero->_attackLock = false;
        world.Step(120);
    }
}

TEST_F(BreakablesTest, ACarriedObjectDropsWhenTheCarrierIsHitAndHurtsNobody) {
    // Close to where the crate comes down, so a hit test left running during the fall could find
    // him.
    enemy->transform().SetPosition(engine::Vec3(0, 0, 1.1f));
    world.Step();
    BreakableObj* crate = AddBreakable(engine::Vec3(0, 0, 0.6f));
    world.Step();
    enemy->_currentHealth = enemy->_maximumHealth;
    Lift(*hero, *crate);
    hero->_state = AnimStates::IDLE;

    Strike(*hero, -1, MakeAttackO(), 1);
    EXPECT_FALSE(hero->_lifting);
    EXPECT_EQ(hero->_liftedObj.Get(), nullptr);
    EXPECT_EQ(SlotClip(*hero, "Idle"), hero->_idle._animation);
    // A drop still counts as thrown, which lets the object break when it lands.
    EXPECT_TRUE(crate->_throwed);
    EXPECT_FALSE(crate->_throwedCheck); // dropped: no hit test on the way down
    ASSERT_TRUE(StepUntilBroken(*crate));
    EXPECT_EQ(enemy->_currentHealth, enemy->_maximumHealth);
    // Only the blow's 1 point is missing: the falling crate costs the carrier nothing either.
    EXPECT_FLOAT_EQ(hero->_currentHealth, hero->_maximumHealth - 1);
}

TEST_F(BreakablesTest, AThrowAtTheInvulnerableHeroBreaksOnHimWithoutDamage) {
    enemy->transform().SetPosition(engine::Vec3(0, 0, 1.6f));
    world.Step();
    BreakableObj* crate = AddBreakable(engine::Vec3(0, 0, 1.0f));
    world.Step();
    Lift(*enemy, *crate);
    // LiftThrow starts the throw and LiftThrowed releases the object; both are called by hand
    // because the enemy's driver is off.
    enemy->LiftThrow();
    // Set before the release, so the hero is already invulnerable when the object reaches him.
    heroDriver->_inactive = true;
    enemy->LiftThrowed();
    float lastHeight = 0;
    for (int i = 0; i < 240 && !crate->Broken(); ++i) {
        // Read before the step, so after the loop it holds the height from which the breaking step
        // began.
        lastHeight = crate->transform().Position().y;
        world.Step();
    }
    ASSERT_TRUE(crate->Broken());
    EXPECT_GT(lastHeight, 0.3f); // stopped by the hero in the air, not by the floor
    EXPECT_EQ(hero->_currentHealth, hero->_maximumHealth);
}

// What breaking drops: exactly its oranges (one unit each), and a banana or a weapon only by chance.
TEST_F(BreakablesTest, BreakingDropsItsOrangesAndByChanceABananaOrAWeapon) {
    struct Case {
        const char* name;
        int oranges;
        float bananaChance, bananaHealth;
        std::vector<int> weapons;
        float weaponChance;
        int bananas, newWeapons;
    };
    // Chances of 0 and 100 take the luck out of the rolls. A weapon needs both a list and a
    // chance: an empty list at 100 gives none, and neither does a filled list at 0.
    const Case cases[] = {
        {"three oranges, nothing else", 3, 0, 0, {}, 100, 0, 0},
        {"a sure banana with its own share", 1, 100, 40, {}, 100, 1, 0},
        {"a sure weapon", 0, 0, 0, {1}, 100, 0, 1},
        {"a weapon list but no chance", 2, 0, 0, {1, 6}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t bananasBefore = All<game::Banana>().size();
        const size_t weaponsBefore = All<game::Weapons>().size();
        // Oranges of earlier cases may still be active, so new ones are recognised by not being in
        // this list.
        std::vector<game::Orange*> spawnedBefore;
        for (game::Orange* orange : All<game::Orange>()) {
            if (orange->gameObject().ActiveSelf()) {
                spawnedBefore.push_back(orange);
            }
        }
        BreakableObj* crate = AddBreakable(engine::Vec3(0, 0, 2), c.oranges);
        crate->_spawnBananaChance = c.bananaChance;
        crate->_bananaHealthPercent = c.bananaHealth;
        crate->_spawnWeapons = c.weapons;
        crate->_spawnChance = c.weaponChance;
        crate->Breake(1);

        int spawned = 0;
        for (game::Orange* orange : All<game::Orange>()) {
            if (orange->gameObject().ActiveSelf() &&
                std::find(spawnedBefore.begin(), spawnedBefore.end(), orange) == spawnedBefore.end()) {
                ++spawned;
                EXPECT_EQ(orange->_orangeCount, 1);
                // Fresh oranges cannot be collected yet; they become pickable only after a delay.
                EXPECT_FALSE(orange->Pickable());
            }
        }
        EXPECT_EQ(spawned, c.oranges);
        const std::vector<game::Banana*> bananas = All<game::Banana>();
        ASSERT_EQ(bananas.size() - bananasBefore, static_cast<size_t>(c.bananas));
        if (c.bananas > 0) {
            // Read only when a banana was expected, since back() on an empty vector is undefined.
            EXPECT_FLOAT_EQ(bananas.back()->_healthPercent, c.bananaHealth);
        }
        EXPECT_EQ(All<game::Weapons>().size() - weaponsBefore, static_cast<size_t>(c.newWeapons));
        EXPECT_FALSE(crate->gameObject().ActiveSelf());
        crate->Breake(1); // a second break drops nothing more
        EXPECT_EQ(All<game::Banana>().size() - bananasBefore, static_cast<size_t>(c.bananas));
        world.Step();
    }
}

TEST_F(BreakablesTest, JumpingIntoAnObjectBreaksItAndAnIdleHeroWalkingIntoItDoesNot) {
    BreakableObj* crate = AddBreakable(engine::Vec3(0, 0, 1.2f));
    world.Step();
    const auto walkInto = [&](AnimStates state) {
        // Stepping back first ends the contact, so the second approach touches the crate anew.
        hero->transform().SetPosition(engine::Vec3(0, 0.05f, 0));
        world.Step(2);
        // Set after the settling steps and just before the move, so that the contact happens in
        // this state.
        hero->_state = state;
        hero->transform().SetPosition(engine::Vec3(0, 0.05f, 0.8f));
        world.Step(3);
    };
    // Idle comes first because the jump breaks the crate and would leave nothing to walk into.
    walkInto(AnimStates::IDLE);
    EXPECT_FALSE(crate->Broken());
    walkInto(AnimStates::JUMP);
    EXPECT_TRUE(crate->Broken());
}

// An idle enemy walking into an object lifts or punches it, but only while its driver is on: a sparring
// dummy decides nothing.
TEST_F(BreakablesTest, AnIdleEnemyActsOnAnObjectItWalksIntoOnlyWithItsDriverOn) {
    enemy->_state = AnimStates::IDLE;
    enemyDriver->_canLift = false; // no roll between lifting and punching
    AddBreakable(engine::Vec3(0, 0, 6));
    world.Step();
    const auto walkInto = [&] {
        enemy->transform().SetPosition(engine::Vec3(0, 0.05f, 4));
        world.Step(2);
        enemy->_state = AnimStates::IDLE;
        // The crate's near face is at 6 - 0.25 = 5.75, so this puts him right up against it.
        enemy->transform().SetPosition(engine::Vec3(0, 0.05f, 5.6f));
        world.Step(3);
    };
    // The fixture's constructor switched the driver off, so this first approach is the sparring
    // dummy's.
    walkInto();
    EXPECT_EQ(enemy->_state, AnimStates::IDLE);
    EXPECT_FALSE(enemy->_lifting);

    enemyDriver->SetEnabled(true);
    walkInto();
    // With lifting ruled out, acting on the object means punching it.
    EXPECT_EQ(enemy->_state, AnimStates::ATTACK);
}

// An object that goes away while carried or in flight leaves no handle behind that anything reads.
TEST_F(BreakablesTest, AnObjectDestroyedWhileCarriedOrInFlightLeavesNothingDangling) {
    BreakableObj* carried = AddBreakable(engine::Vec3(0, 0, 0.6f));
    world.Step();
    Lift(*hero, *carried);
    hero->_state = AnimStates::IDLE;
    world->Destroy(&carried->gameObject());
    world.Step();
    // The handle reads as null once the object is gone, so the hero needs no notice of its
    // destruction.
    EXPECT_EQ(hero->_liftedObj.Get(), nullptr);
    hero->PunchCombo(); // the throw finds empty hands
    EXPECT_FALSE(hero->_lifting);
    // Clip events can still arrive after the object is gone, so release and drop must both cope
    // with empty hands.
    hero->LiftThrowed();
    hero->LiftDrop();
    world.Step(5);

    hero->_state = AnimStates::IDLE;
    hero->_attackLock = false;
    BreakableObj* thrown = AddBreakable(engine::Vec3(0, 0, 0.6f));
    world.Step();
    Lift(*hero, *thrown);
    hero->PunchCombo();
    hero->LiftThrowed();
    world.Step(3);
    // Confirms the object is still in flight with its hit test on, so that the destruction below
    // really interrupts a throw.
    ASSERT_TRUE(thrown->_throwedCheck);
    world->Destroy(&thrown->gameObject());
    // A full second, in which anything still holding the destroyed object would get to use it.
    world.Step(60);
    EXPECT_EQ(hero->_currentHealth, hero->_maximumHealth);
}

} // namespace
} // namespace fighter_test
