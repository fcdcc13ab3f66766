/*
 * Follows weapons through their life: picked up, swung until worn out, thrown, landed, dropped or
 * destroyed, and also handed out by the level or held from the start. The tests mostly drive the
 * hero by calling the methods that clip events would call, and set his state back to IDLE by hand,
 * so little depends on clip timing. World steps come in between where range lists, physics or
 * deferred destruction have to catch up. Much of what is checked is shared state that must agree:
 * the hero's held list, the weapon's own flags and counts, and the manager's two lists.
 */
#include "fight_fixture.h"

#include "game/level/level_design_script.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/level/game_play_manager.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fighter_test {
namespace {

using game::AnimStates;
using game::Hand;

class WeaponsTest : public FightTest {
protected:
    WeaponsTest() {
        // The enemy stands out of reach of anything lying at the hero's feet.
        enemy->transform().SetPosition(engine::Vec3(0, 0, 3));
        world.Step();
    }
    // A punch that picks up, with the clip's "PickWeapon" event; the pick-up clip then ends.
    void PickUp() {
        // The same call picks up, swings or throws, depending on what lies in range and what is
        // held. With a weapon at the hero's feet and a free hand it must choose the pick-up. The
        // assertion leaves only this helper, so a calling test goes on after a failure.
        hero->PunchCombo();
        ASSERT_EQ(hero->_state, AnimStates::PICK);
        hero->WeaponPicked();
        hero->_state = AnimStates::IDLE;
    }
    // A punch while holding, its impact and its end.
    void Swing() {
        // The whole swing happens between two frames: the punch chooses the weapon, Check4Hit
        // deals the damage and the wear, and AttackLock with the IDLE state lets the next punch
        // start. Victims keep the state the blow gave them, so tests reset them before the next
        // swing.
        hero->PunchCombo();
        hero->Check4Hit();
        hero->AttackLock();
        hero->_state = AnimStates::IDLE;
    }
    void EnemyInReach() {
        enemy->transform().SetPosition(engine::Vec3(0, 0, 1.1f));
        // Moving the transform is not enough on its own; the frames let the rest of the world take
        // up the new position before a swing looks for victims.
        world.Step(2);
    }
    // Looks in the list of weapons that can be picked. A held weapon stays in it, a throw takes it
    // out, and a landing with throws left puts it back.
    bool Available(const game::Weapons* weapon) const {
        return std::any_of(manager->_availableWeapons.begin(), manager->_availableWeapons.end(),
                           [weapon](const auto& ref) { return ref.Get() == weapon; });
    }
    // Looks in the list of all the level's weapons, which a weapon leaves when it lands with no
    // throw left or is destroyed.
    bool Registered(const game::Weapons* weapon) const {
        return std::any_of(manager->_allWeapons.begin(), manager->_allWeapons.end(),
                           [weapon](const auto& ref) { return ref.Get() == weapon; });
    }
    engine::Transform* Parent(const game::Weapons* weapon) const { return weapon->transform().Parent(); }
    // Lets a thrown weapon fall until it lies on the floor.
    void Land(game::Weapons& weapon) {
        // The limit of 180 frames keeps a weapon that never lands from hanging the test; callers
        // check _throwed afterwards.
        for (int i = 0; i < 180 && weapon._throwed; ++i) {
            world.Step();
        }
    }
};

TEST_F(WeaponsTest, TwoOneHandedWeaponsGoRightThenLeftAndPunchesAlternate) {
    game::Weapons* first = AddWeapon(engine::Vec3(0, 0.05f, 0.3f));
    game::Weapons* second = AddWeapon(engine::Vec3(0, 0.05f, 0.6f));
    world.Step();
    ASSERT_EQ(hero->_weaponsInRange.size(), 2u);

    PickUp();
    EXPECT_EQ(first->holdedHand, Hand::Right); // the nearer one first
    EXPECT_EQ(hero->_animator->GetFloat("PickHand"), 1);
    EXPECT_EQ(Parent(first), &hero->RightHandWeaponHolder->transform());
    EXPECT_TRUE(first->_picked);
    EXPECT_TRUE(Available(first)); // held weapons stay listed, but nobody counts them as in reach
    // The range list is brought up to date by a frame, so only now does the held weapon drop out
    // of it and leave the second one.
    world.Step();
    EXPECT_EQ(hero->_weaponsInRange.size(), 1u);

    PickUp();
    EXPECT_EQ(second->holdedHand, Hand::Left);
    EXPECT_EQ(hero->_animator->GetFloat("PickHand"), -1);
    EXPECT_EQ(Parent(second), &hero->LeftHandWeaponHolder->transform());

    EnemyInReach();
    Swing();
    // Both start with 3 uses. The first swing takes one from the right-hand weapon (3 to 2) and
    // leaves the left one at 3; the next swing does the reverse.
    EXPECT_EQ(first->_useCount, 2);
    EXPECT_EQ(second->_useCount, 3);
    // The first blow may have left the enemy in another state, and a victim who is down would
    // cause no wear.
    enemy->_state = AnimStates::IDLE;
    Swing();
    EXPECT_EQ(second->_useCount, 2);
    // Two swings bring the index round to the start, so the right hand would be next.
    EXPECT_EQ(hero->_switchHandInd, 0);
}

TEST_F(WeaponsTest, TheHandChoiceFollowsWhatIsAlreadyHeld) {
    struct Case {
        const char* name;
        Hand held;  // the weapon already in hand (Both = a two-handed one)
        Hand lying; // the hand the lying weapon is made for
        bool picks;
        Hand into;
    };
    const Case cases[] = {
        {"left held: the next goes right", Hand::Left, Hand::Right, true, Hand::Right},
        {"right held: the next goes left", Hand::Right, Hand::Right, true, Hand::Left},
        {"two-handed held: nothing more", Hand::Both, Hand::Right, false, Hand::Right},
        {"one held: no two-handed weapon", Hand::Right, Hand::Both, false, Hand::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put at z = -5, out of the hero's reach, so the weapon laid down later is the only
        // candidate for the pick-up.
        game::Weapons* held =
            AddWeapon(engine::Vec3(0, 0.05f, -5), c.held == Hand::Both ? Hand::Both : Hand::Right);
        // The hand that holds a weapon is separate from the hand it is made for: in the first case
        // a right-handed weapon sits in the left. The lines below repeat by hand what a pick-up
        // does, and _pickedWeapon is set before the calls that finish it.
        held->holdedHand = c.held;
        hero->_holdedWeaopons = {held};
        hero->_pickedWeapon = held;
        hero->SetWeaponValues(held);
        hero->ParentWeaponToHand();
        game::Weapons* lying = AddWeapon(engine::Vec3(0, 0.05f, 0.3f), c.lying);
        world.Step();
        // Not a mere query: when it succeeds it has already chosen the hand and put the hero into
        // PICK, which the checks below rely on.
        EXPECT_EQ(hero->CanPickWeapon(), c.picks);
        if (c.picks) {
            EXPECT_EQ(lying->holdedHand, c.into);
            EXPECT_EQ(hero->_state, AnimStates::PICK);
        } else {
            EXPECT_FALSE(lying->_picked);
            EXPECT_EQ(hero->_holdedWeaopons.size(), 1u);
        }
        world->Destroy(&held->gameObject());
        world->Destroy(&lying->gameObject());
        // A successful case leaves the hero picking, so state and lock are reset before the next
        // case asks him again.
        hero->_state = AnimStates::IDLE;
        hero->_attackLock = false;
        world.Step();
        hero->_holdedWeaopons.clear();
    }
}

TEST_F(WeaponsTest, ASwingFromTheOtherHandIsMirroredAndStrikesTheOtherSide) {
    game::Weapons* weapon = AddWeapon(engine::Vec3(0, 0.05f, 0.3f), Hand::Right);
    world.Step();
    weapon->holdedHand = Hand::Left;
    hero->_holdedWeaopons = {weapon};
    weapon->_picked = true;
    // The weapon is made for the right hand but held in the left, so its swing must be mirrored.
    // The hero's attack object has to be separate from the entry in _weaponAttacks: marking that
    // entry would leave the weapon mirrored for later holders too.
    hero->UseWeapon();
    ASSERT_NE(hero->_currentAttackObject, nullptr);
    EXPECT_TRUE(hero->_currentAttackObject->Attack._mirrorAnimation);
    EXPECT_EQ(hero->_currentAttackObject->_attackDirection, game::AttackDirection::Left);
    EXPECT_TRUE(hero->_animator->GetBool("AttackMirror"));
    EXPECT_EQ(hero->_usedWeapon.Get(), weapon);
    // The weapon's own swing is untouched.
    EXPECT_FALSE(weapon->_weaponAttacks[0].Attack._mirrorAnimation);
}

TEST_F(WeaponsTest, WearDropsOncePerSwingAndOnlyOnStandingVictims) {
    game::Weapons* weapon = AddWeapon(engine::Vec3(0, 0.05f, 0.3f), Hand::Right, 3, true);
    world.Step();
    PickUp();
    EnemyInReach();
    // Stands between the hero and the enemy at 1.1, so one swing reaches both.
    game::CharacterControl* second = AddEnemy(0.7f);
    ASSERT_NE(second, nullptr);
    world.Step(2);

    Swing();
    EXPECT_EQ(weapon->_useCount, 2) << "two victims, one swing";
    EXPECT_LT(second->_currentHealth, second->_maximumHealth);
    EXPECT_NEAR(enemy->_maximumHealth - enemy->_currentHealth, weapon->_currentDamage, 1e-4f);

    // With both victims down the swing finds nobody standing, and the count must stay at 2
    // although a swing was made.
    enemy->_state = second->_state = AnimStates::KNOCKDOWN;
    Swing();
    EXPECT_EQ(weapon->_useCount, 2) << "only lying victims";

    enemy->_state = second->_state = AnimStates::IDLE;
    Swing();
    enemy->_state = second->_state = AnimStates::IDLE;
    Swing();
    // Of the four swings three count: 3 to 2 on the first, no change on the lying victims, then 2
    // to 1 and 1 to 0. Reaching zero swaps the intact model for the broken one.
    EXPECT_EQ(weapon->_useCount, 0);
    EXPECT_FALSE(weapon->Model()->ActiveSelf());
    EXPECT_TRUE(weapon->_broken->ActiveSelf());

    // Worn out, it stays in hand until the next punch throws it.
    EXPECT_EQ(hero->_holdedWeaopons.size(), 1u);
    hero->PunchCombo();
    EXPECT_EQ(hero->_throwedWeapon.Get(), weapon);
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
}

TEST_F(WeaponsTest, AWornOutWeaponWithoutABrokenModelLooksIntactButIsThrownNext) {
    game::Weapons* weapon = AddWeapon(engine::Vec3(0, 0.05f, 0.3f), Hand::Right, 1, false);
    world.Step();
    PickUp();
    EnemyInReach();
    // The single use is spent here. Without a broken model there is nothing to swap in, so the
    // intact one must stay visible instead of leaving the hand empty.
    Swing();
    EXPECT_EQ(weapon->_useCount, 0);
    EXPECT_TRUE(weapon->Model()->ActiveSelf());
    enemy->_state = AnimStates::IDLE;
    hero->PunchCombo();
    EXPECT_EQ(hero->_throwedWeapon.Get(), weapon);
}

TEST_F(WeaponsTest, ThrowsLeftDecideWhetherALandedWeaponComesBack) {
    for (float throws : {1.0f, 2.0f}) {
        SCOPED_TRACE(throws);
        // Zero uses make the weapon worn out from the beginning, so the first punch after the
        // pick-up is a throw.
        game::Weapons* weapon = AddWeapon(engine::Vec3(0, 0.05f, 0.3f), Hand::Right, 0, false, throws);
        world.Step();
        PickUp();
        hero->PunchCombo(); // worn out: the punch throws it
        // Plays the part of the clip event that releases the weapon; until then the punch has only
        // begun the throw.
        hero->WeaponThrowed();
        EXPECT_TRUE(hero->_holdedWeaopons.empty());
        EXPECT_FALSE(Available(weapon));
        EXPECT_EQ(Parent(weapon), nullptr);
        EXPECT_TRUE(weapon->_throwed);
        Land(*weapon);
        ASSERT_FALSE(weapon->_throwed) << "the weapon never landed";
        // With one throw the landing ends the weapon's life: it leaves both lists at once and
        // blinks out afterwards. With two, one throw is left, so it can be picked again.
        if (throws == 1) {
            EXPECT_FALSE(Registered(weapon));
            EXPECT_FALSE(Available(weapon));
            world.StepSeconds(2.5f); // the blinking out
            EXPECT_FALSE(weapon->gameObject().ActiveSelf());
        } else {
            EXPECT_TRUE(Registered(weapon));
            EXPECT_TRUE(Available(weapon));
            EXPECT_FALSE(weapon->_picked);
            world->Destroy(&weapon->gameObject());
        }
        // Ends the throwing punch by hand and puts the hero back at the origin, so the next weapon
        // at z = 0.3 lies at his feet again.
        hero->AttackLock();
        hero->_state = AnimStates::IDLE;
        hero->transform().SetPosition(engine::Vec3(0, 0, 0));
        world.Step();
    }
}

TEST_F(WeaponsTest, AThrowAtPointBlankDropsOnTheVictimAndHitsIt) {
    game::Weapons* weapon = AddWeapon(engine::Vec3(0, 0.05f, 0.3f), Hand::Right, 0);
    world.Step();
    PickUp();
    EnemyInReach();
    hero->PunchCombo();
    // The hand is right at the enemy's body.
    weapon->transform().SetParent(nullptr, true);
    // Freed from the hand holder first, so it stays where it is put: at chest height and 0.2 short
    // of the enemy at z = 1.1.
    weapon->transform().SetPosition(engine::Vec3(0, 1, 0.9f));
    hero->WeaponThrowed();
    const float before = enemy->_currentHealth;
    world.Step(3);
    // The flag goes down once the throw has struck, and the damage below is that of exactly one
    // hit even though three frames have passed.
    EXPECT_FALSE(weapon->_throwedCheck);
    EXPECT_NEAR(before - enemy->_currentHealth, weapon->_throwDamage * hero->_weaponDamageMuliplyer, 1e-4f);
    // It went down, not along the level.
    EXPECT_LT(std::abs(weapon->transform().Position().z - 0.9f), 0.3f);
}

TEST_F(WeaponsTest, APowerUpDoublesTheThrowDamage) {
    for (float multiplier : {1.0f, 1.2f}) {
        game::Weapons* weapon = AddWeapon(engine::Vec3(0, 0.05f, 0.3f), Hand::Right, 0);
        world.Step();
        // Placed in the hand directly, because only the damage worked out at the start of a throw
        // matters here.
        hero->_holdedWeaopons = {weapon};
        weapon->holdedHand = Hand::Right;
        // The multiplier acts as a switch: at 1 the damage is unchanged, while 1.2 doubles it and
        // does not scale it by 1.2.
        hero->_powerUpSpeedMultiplyer = multiplier;
        hero->ThrowWeapon(weapon);
        const float expected = weapon->_throwDamage * hero->_weaponDamageMuliplyer * (multiplier > 1 ? 2 : 1);
        EXPECT_NEAR(weapon->_currentDamage, expected, 1e-4f);
        world->Destroy(&weapon->gameObject());
        world.Step();
    }
}

TEST_F(WeaponsTest, AHeavyHitMakesTheHolderLetGo) {
    game::Weapons* weapon = AddWeapon(engine::Vec3(0, 0.05f, 0.3f));
    world.Step();
    PickUp();
    heroDriver->_inactive = false;
    // The second argument makes the attack a powered one, which is what loosens the grip; the
    // damage of 1 plays no part. The attacker faces -1, towards the hero.
    Strike(*hero, -1, MakeAttackO(game::AttackType::FaceAttack, true), 1);
    EXPECT_TRUE(hero->_holdedWeaopons.empty());
    EXPECT_FALSE(weapon->_picked);
    EXPECT_EQ(Parent(weapon), nullptr);
    // Once out of the hand the body must be moved by physics again, or the weapon would hang in
    // the air.
    EXPECT_FALSE(weapon->_myRigidBody->IsKinematic());
    EXPECT_TRUE(Available(weapon));
    // A weapon free to be picked glows, so dropping it has to bring back the shining emission.
    EXPECT_EQ(weapon->Model()->GetComponent<engine::MeshRenderer>()->GetMaterial().GetEmission(),
              weapon->_shiningMaterial.GetEmission());
}

TEST_F(WeaponsTest, AWeaponDestroyedWhileHeldOrInFlightLeavesNoHandleBehind) {
    for (bool inFlight : {false, true}) {
        SCOPED_TRACE(inFlight ? "in flight" : "held");
        // No uses left, so in the second case the punch throws the weapon at once and it is
        // destroyed in flight.
        game::Weapons* weapon = AddWeapon(engine::Vec3(0, 0.05f, 0.3f), Hand::Right, 0);
        world.Step();
        PickUp();
        if (inFlight) {
            hero->PunchCombo();
            hero->WeaponThrowed();
        }
        world->Destroy(&weapon->gameObject());
        // Destruction takes effect with the frame, and after it neither the hero's two lists nor
        // the manager's two may keep an entry.
        world.Step();
        EXPECT_TRUE(hero->_holdedWeaopons.empty());
        EXPECT_TRUE(hero->_weaponsInRange.empty());
        EXPECT_TRUE(manager->_allWeapons.empty());
        EXPECT_TRUE(manager->_availableWeapons.empty());
        // Finishes the throw begun in the second case; otherwise the punch below could still be
        // locked out.
        hero->AttackLock();
        hero->_state = AnimStates::IDLE;
        // A plain punch again.
        hero->PunchCombo();
        // An attack without a used weapon shows that the hero is back to bare hands.
        EXPECT_EQ(hero->_state, AnimStates::ATTACK);
        EXPECT_EQ(hero->_usedWeapon.Get(), nullptr);
        // Dropping with empty hands has to do nothing harmful.
        hero->DropWeapon();
        hero->AttackLock();
        hero->_state = AnimStates::IDLE;
    }
}

TEST_F(WeaponsTest, ALyingWeaponIsKeptInsideTheWalkableBand) {
    // Set on the manager and on the design, because the manager takes its limits from the design
    // shortly after the start and would otherwise overwrite these.
    manager->_up = -2;
    manager->_down = 2;
    design->_up = -2;
    design->_down = 2;
    game::Weapons* weapon = AddWeapon(engine::Vec3(3.5f, 0.05f, 0.3f));
    world.Step(2);
    // The band runs along x from -2 to 2, so 3.5 is pulled back to 2 while z keeps its 0.3.
    EXPECT_FLOAT_EQ(weapon->transform().Position().x, 2);
    EXPECT_FLOAT_EQ(weapon->transform().Position().z, 0.3f);
}

// A seed replays a drop alike on any compiler: the push along the level is drawn before the one up.
TEST_F(WeaponsTest, ADroppedWeaponDrawsItsPushAlongTheLevelFirst) {
    game::Weapons* weapon = AddWeapon(engine::Vec3(0, 0.05f, 0.3f));
    world.Step();
    PickUp();
    // A seed whose first two draws push along the level in opposite directions, so that the order shows.
    float along = 0;
    // Tries seeds until the first two draws have opposite signs and both exceed 0.1 in size. With
    // 0.3 and -0.2, for example, the product is negative and along becomes 0.3; a push taken from
    // the second draw would then point the other way and fail the last check.
    for (uint64_t seed = 1; along == 0; ++seed) {
        engine::Random::Global().Seed(seed);
        // Draws come from a copy, so the global generator stays at the start of its sequence for
        // the drop.
        engine::Random copy = engine::Random::Global();
        const float first = copy.Range(-0.5f, 0.5f);
        const float second = copy.Range(-0.5f, 0.5f);
        along = first * second < 0 && std::abs(first) > 0.1f && std::abs(second) > 0.1f ? first : 0;
        engine::Random::Global().Seed(seed);
    }
    hero->DropWeapon();
    world.Step(3);
    EXPECT_GT(weapon->GetComponent<engine::Rigidbody>()->Velocity().z * along, 0);
}

// A starting weapon is in the hand before the level writes its holder's technique; it still deals its
// damage times that technique.
TEST_F(WeaponsTest, AStartingWeaponDealsItsDamageTimesTheTechniqueWrittenAfterIt) {
    game::CharacterControl* punk = Spawn("Fighters/KnifePunk", engine::Vec3(0, 0, 1.1f));
    ASSERT_NE(punk, nullptr);
    Activate(*punk);
    world.Step();
    ASSERT_EQ(punk->_holdedWeaopons.size(), 1u);
    auto* driver = punk->GetComponent<game::EnemyControl>();
    // Switched off so that the driver does not act by itself; the test writes the technique and
    // calls SetValues in the level's place.
    driver->SetEnabled(false);
    driver->_characterControl = punk;
    driver->_weaponTecnique = 1.5f;
    driver->SetValues();
    const game::Weapons* knife = punk->_holdedWeaopons[0].Get();
    ASSERT_GT(knife->_damage, 0);
    // The weapon is already held, so SetValues has to recompute its damage too, not just store the
    // technique.
    EXPECT_FLOAT_EQ(knife->_currentDamage, knife->_damage * 1.5f);

    heroDriver->_eskivFreq = 0;
    // Turns the punk at z = 1.1 towards the hero at z = 0.
    punk->_direction = -1;
    const float before = hero->_currentHealth;
    punk->PunchCombo();
    punk->Check4Hit();
    // The technique counts once: a knife of damage 10 would take 15, not 22.5 as it would if
    // applied again on impact.
    EXPECT_NEAR(before - hero->_currentHealth, knife->_damage * 1.5f, 1e-4f);
}

// The level hands an arriving enemy a weapon only when his hands are free, whatever his template's
// start weapons say.
TEST_F(WeaponsTest, TheLevelHandsAWeaponOnlyToAnEnemyWithFreeHands) {
    world.StepSeconds(0.2f); // the level takes its design
    game::GiveWeapon wrench;
    wrench._weapon = 2;
    // At 100 percent the offer is certain, so a missing wrench can only come from the state of the
    // enemy's hands.
    wrench._percent = 100;
    design->_giveWeapons = {wrench};
    struct Case {
        const char* name;
        int both;
        bool lifting;
        // For the two-handed bat the 1 is the bat itself: had the wrench been added, the count
        // would be 2.
        size_t held;
    };
    const Case cases[] = {
        {"free hands", 0, false, 1}, {"a two-handed bat", 1, false, 1}, {"a lifted object", 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::CharacterControl* thug = Spawn("Fighters/ThugBruiser", engine::Vec3(0, 0, 4));
        ASSERT_NE(thug, nullptr);
        thug->_bothtHandWeapon = c.both;
        Activate(*thug);
        world.Step();
        // Set after the activation, so only the level's offer meets an enemy who is lifting, not
        // his own set-up.
        thug->_lifting = c.lifting;
        auto* driver = thug->GetComponent<game::EnemyControl>();
        driver->_characterControl = thug;
        manager->GiveWeapon(*driver);
        EXPECT_EQ(thug->_holdedWeaopons.size(), c.held);
        // Cleared before the drop, since the test set the flag without a real lifted object behind
        // it.
        thug->_lifting = false;
        thug->DropWeapon();
        world->Destroy(&thug->gameObject());
        world.Step();
    }
}

// Every weapon of the list has its template, loads, and can be given to a fighter from the start.
TEST_F(FighterTest, EveryWeaponTemplateLoadsAndStartingWeaponsGoToTheirHands) {
    // Counting starts at 1 because number 0 means no weapon, as the zeros in the cases below show.
    for (size_t number = 1; number < game::Config::WeaponNames.size(); ++number) {
        const std::string path = "items/" + game::Config::WeaponNames[number];
        SCOPED_TRACE(path);
        const auto* source = engine::Resources::Load<engine::ObjectTemplate>(path);
        ASSERT_NE(source, nullptr);
    }
    struct Case {
        int both, left, right;
        std::map<std::string, Hand> expected; // weapon name -> hand
    };
    const Case cases[] = {
        {1, 6, 6, {{"1BaseBallBat", Hand::Both}}}, // a two-handed weapon fills both hands alone
        {0, 6, 2, {{"6Knife", Hand::Left}, {"2Wrench", Hand::Right}}},
        {0, 3, 0, {{"3Crowbar", Hand::Left}}},
    };
    for (const Case& c : cases) {
        game::CharacterControl* thug = Spawn("Fighters/ThugBruiser", engine::Vec3(0, 0, 4));
        ASSERT_NE(thug, nullptr);
        thug->_bothtHandWeapon = c.both;
        thug->_leftHandWeapon = c.left;
        thug->_rightHandWeapon = c.right;
        Activate(*thug);
        world.Step();
        // Comparing sizes first means that, with each held name looked up below, an extra weapon
        // is caught as well as a lacking one.
        ASSERT_EQ(thug->_holdedWeaopons.size(), c.expected.size());
        for (const auto& ref : thug->_holdedWeaopons) {
            const auto found = c.expected.find(ref->gameObject().Name());
            ASSERT_NE(found, c.expected.end()) << ref->gameObject().Name();
            EXPECT_EQ(ref->holdedHand, found->second);
            EXPECT_TRUE(ref->_picked);
            // A two-handed weapon hangs from the right-hand holder, so only Hand::Left leads to
            // the other one.
            const auto& holder =
                found->second == Hand::Left ? thug->LeftHandWeaponHolder : thug->RightHandWeaponHolder;
            EXPECT_EQ(ref->transform().Parent(), &holder->transform());
        }
        // Let go before the fighter is destroyed, so the weapon is no longer a child of his hand
        // when he goes.
        thug->DropWeapon();
        world->Destroy(&thug->gameObject());
        world.Step();
    }
}

} // namespace
} // namespace fighter_test
