/*
 * Strikes a hero or an enemy in a chosen state and checks the health lost, the state that follows
 * and the reaction clip that plays. Most tests set _state by hand, deliver the blow through Strike
 * and read the result at once; a few then run the world to see delayed effects such as the push,
 * standing up or the end of the hero's inactivity. The outcome depends on the victim's state, the
 * side the blow comes from and the attack's own flags. State, health and locks carry over between
 * blows, so the loops reset whatever their checks depend on.
 */
#include "fight_fixture.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "game/fighter/weapons.h"

namespace fighter_test {
namespace {

using game::AnimStates;
using game::AttackType;

class Reactions : public FightTest {
protected:
    // Measured from full health, not from the previous blow, so losses add up across cases unless
    // the health is refilled first.
    float Lost(const game::CharacterControl& fighter) const {
        return fighter._maximumHealth - fighter._currentHealth;
    }
};

// The enemy faces -z; a hero at z = 0 facing +z strikes it from the front, one facing -z from behind.
TEST_F(Reactions, AnEnemysGuardStopsPlainBlowsFromTheFrontOnly) {
    struct Case {
        const char* name;
        int attackerDirection;
        bool powered, knockDown;
        float lost; // of 4 damage
        AnimStates state;
    };
    // A broken guard still absorbs half: 4 damage costs 2. From behind the guard counts for
    // nothing and the full 4 is lost. The last row also shows that the guard turns a knock-down
    // into a plain HIT.
    const Case cases[] = {
        {"plain, front", 1, false, false, 0, AnimStates::DEFENCE},
        {"plain, behind", -1, false, false, 4, AnimStates::HIT},
        {"powered, front: guard broken, normal hit", 1, true, false, 2, AnimStates::HIT},
        {"knock-down, front: guard broken, heavy hit, stays up", 1, false, true, 2, AnimStates::HIT},
    };
    for (const Case& c : cases) {
        enemy->_currentHealth = enemy->_maximumHealth;
        // The previous case may have left the enemy in HIT, a state from which defence is not
        // allowed, so it goes back to IDLE before raising the guard.
        enemy->_state = AnimStates::IDLE;
        enemy->Defence(true);
        ASSERT_EQ(enemy->_state, AnimStates::DEFENCE);
        Strike(*enemy, c.attackerDirection, MakeAttackO(AttackType::FaceAttack, c.powered, c.knockDown), 4);
        EXPECT_FLOAT_EQ(Lost(*enemy), c.lost) << c.name;
        EXPECT_EQ(enemy->_state, c.state) << c.name;
    }
}

TEST_F(Reactions, TheGuardingHeroSlipsEveryFrontalBlowThatAllowsItWithoutARoll) {
    heroDriver->_eskivFreq = 0; // the slip out of the guard needs no roll
    struct Case {
        const char* name;
        AttackType type;
        bool cantEskiv;
        float lost;
        bool slipped;
    };
    // No row may cost health, so it is never refilled; a loss in one case would also show in the
    // later ones.
    const Case cases[] = {
        {"face", AttackType::FaceAttack, false, 0, true},
        {"legs", AttackType::LegAttack, false, 0, true},
        {"ground attack: defended", AttackType::GroundAttack, false, 0, false},
        {"no dodge allowed: defended", AttackType::FaceAttack, true, 0, false},
    };
    for (const Case& c : cases) {
        // A reaction can leave the hero inactive, and an inactive hero ignores blows. The pending
        // timer is cancelled as well as the flag cleared, so nothing scheduled by one case reaches
        // into the next.
        heroDriver->CancelInactiveInvoke();
        heroDriver->_inactive = false;
        hero->_state = AnimStates::IDLE;
        // The check below recognises a slip by HIT together with this lock, so a lock left from an
        // earlier case would blur the result.
        hero->_attackLock = false;
        hero->Defence(true);
        Strike(*hero, -1, MakeAttackO(c.type), 4, c.cantEskiv);
        EXPECT_FLOAT_EQ(Lost(*hero), c.lost) << c.name;
        EXPECT_EQ(hero->_state == AnimStates::HIT && hero->_attackLock, c.slipped) << c.name;
        EXPECT_EQ(hero->_state == AnimStates::DEFENCE, !c.slipped) << c.name;
    }
}

TEST_F(Reactions, AWeaponBreaksTheHerosGuardForHalfDamage) {
    game::Weapons* bat = world->CreateGameObject("Bat")->AddComponent<game::Weapons>();
    hero->Defence(true);
    // MakeReaction is called directly in order to pass the weapon, so the side of the blow is set
    // by hand: -1 is frontal for the hero, who faces +z.
    hero->_attackDirection = -1;
    // Half of the 4 damage gets through, and although the attack is marked as a knock-down the
    // guarding hero ends in HIT.
    hero->MakeReaction(MakeAttackO(AttackType::FaceAttack, true, true), 4, bat, true, true);
    EXPECT_FLOAT_EQ(Lost(*hero), 2);
    EXPECT_EQ(hero->_state, AnimStates::HIT);
}

TEST_F(Reactions, AnEnemyDodgesByItsChanceAndNeverAGroundOrWeaponBlow) {
    struct Case {
        int chance;
        AttackType type;
        bool cantEskiv;
        bool dodges;
    };
    // Chances of 0 and 100 make the roll certain, so no seed is needed. The last two rows show
    // that even 100 gives no dodge against a ground attack or a blow that forbids it.
    const Case cases[] = {{0, AttackType::FaceAttack, false, false},
                          {100, AttackType::FaceAttack, false, true},
                          {100, AttackType::BoddyAttack, false, true},
                          {100, AttackType::GroundAttack, false, false},
                          {100, AttackType::FaceAttack, true, false}};
    for (const Case& c : cases) {
        // Repeated because a chance read wrongly could still give the right answer once by luck.
        for (int i = 0; i < 5; ++i) {
            enemy->_currentHealth = enemy->_maximumHealth;
            enemy->_state = AnimStates::IDLE;
            enemy->_attackLock = false;
            enemyDriver->_eskivFreq = c.chance;
            Strike(*enemy, 1, MakeAttackO(c.type), 1, c.cantEskiv);
            EXPECT_EQ(Lost(*enemy) == 0, c.dodges)
                << "chance " << c.chance << " type " << static_cast<int>(c.type);
        }
    }
    // From behind there is no dodge at all.
    enemy->_currentHealth = enemy->_maximumHealth;
    enemy->_state = AnimStates::IDLE;
    // The dodge chance is still 100 from the last case, so the lost point shows that the direction
    // alone rules the dodge out.
    Strike(*enemy, -1, MakeAttackO(), 1);
    EXPECT_FLOAT_EQ(Lost(*enemy), 1);
}

TEST_F(Reactions, AnAirborneFighterIsAlwaysKnockedDownAndWithHalfTheLift) {
    // The attack carries no knock-down flag here; the airborne state by itself must turn it into
    // one.
    auto liftAfterHit = [this](AnimStates state) {
        enemy->_state = state;
        Strike(*enemy, 1, MakeAttackO(), 1);
        EXPECT_EQ(enemy->_state, AnimStates::KNOCKINGDOWN);
        world.Step(1); // the push is applied at the next fixed step
        return enemy->GetComponent<engine::Rigidbody>()->Velocity().y;
    };
    engine::Random::Global().Seed(7);
    const float airborne = liftAfterHit(AnimStates::JUMP);
    // Puts the thrown enemy back in place at rest and lets it settle, so that the second lift is
    // not mixed with speed left from the first.
    enemy->transform().SetPosition(engine::Vec3(0, 0, 1.1f));
    enemy->GetComponent<engine::Rigidbody>()->SetVelocity(engine::Vec3(0));
    world.Step(30);
    // Seeded again only after those frames, so that random draws made during them cannot shift the
    // sequence and both blows start from the same one.
    engine::Random::Global().Seed(7);
    enemy->_state = AnimStates::IDLE;
    Strike(*enemy, 1, MakeAttackO(AttackType::FaceAttack, false, true), 1);
    world.Step(1);
    const float standing = enemy->GetComponent<engine::Rigidbody>()->Velocity().y;
    EXPECT_GT(standing, 0);
    // The tolerance is 15 percent of the standing lift: if that were 4, the airborne lift would
    // have to lie between 1.4 and 2.6.
    EXPECT_NEAR(airborne, standing * 0.5f, standing * 0.15f);
}

TEST_F(Reactions, ReactionClipsFollowZoneSideAndWeight) {
    struct Case {
        AttackType type;
        game::AttackDirection side;
        bool powered;
        const std::vector<game::AnimationO>* list;
    };
    // Unpowered blows use the weak list and powered ones the heavy list of the same zone and side.
    // The last row is the exception: a jump attack takes the heavy face list without being
    // powered.
    const Case cases[] = {
        {AttackType::FaceAttack, game::AttackDirection::Left, false, &reactions._leftFaceWeak},
        {AttackType::FaceAttack, game::AttackDirection::Right, false, &reactions._rightFaceWeak},
        {AttackType::FaceAttack, game::AttackDirection::Right, true, &reactions._rightFaceHeavy},
        {AttackType::BoddyAttack, game::AttackDirection::Left, false, &reactions._leftBodyWeak},
        {AttackType::BoddyAttack, game::AttackDirection::Left, true, &reactions._leftBodyHeavy},
        {AttackType::LegAttack, game::AttackDirection::Right, false, &reactions._rightLegWeak},
        {AttackType::LegAttack, game::AttackDirection::Left, true, &reactions._leftLegHeavy},
        {AttackType::JumpAttack, game::AttackDirection::Left, false, &reactions._leftFaceHeavy},
    };
    for (const Case& c : cases) {
        enemy->_currentHealth = enemy->_maximumHealth;
        enemy->_state = AnimStates::IDLE;
        game::AttackO attack = MakeAttackO(c.type, c.powered);
        attack._attackDirection = c.side;
        Strike(*enemy, 1, attack, 1);
        EXPECT_EQ(enemy->_state, AnimStates::HIT);
        EXPECT_EQ(SlotClip(*enemy, "Reaction"), (*c.list)[0]._animation) << static_cast<int>(c.type);
    }
    // A custom reaction list wins over the zone lists.
    game::AttackO custom = MakeAttackO();
    custom._customReactions = {game::AnimationO{Clip(), 1, false}};
    enemy->_state = AnimStates::IDLE;
    Strike(*enemy, 1, custom, 1);
    EXPECT_EQ(SlotClip(*enemy, "Reaction"), custom._customReactions[0]._animation);
}

TEST_F(Reactions, AGroundBlowJoltsALyingFighterAndGetsItUpSoon) {
    enemy->_state = AnimStates::KNOCKDOWN;
    // A long wait is scheduled first. The enemy rising within 0.25 seconds below proves that the
    // blow replaced these 5 seconds with a much shorter delay.
    enemy->StandUpInvoke(5);
    Strike(*enemy, 1, MakeAttackO(AttackType::GroundAttack), 1);
    EXPECT_EQ(enemy->_state, AnimStates::KNOCKDOWN);
    EXPECT_EQ(SlotClip(*enemy, "Reaction"), reactions._ground[0]._animation);
    world.StepSeconds(0.25f);
    EXPECT_EQ(enemy->_state, AnimStates::STANDINGUP);

    // The same blow on a standing fighter is a heavy body hit on one side.
    enemy->_state = AnimStates::IDLE;
    Strike(*enemy, 1, MakeAttackO(AttackType::GroundAttack), 1);
    const auto* clip = SlotClip(*enemy, "Reaction");
    // The side is not fixed by the attack, so either heavy body clip is accepted.
    EXPECT_TRUE(clip == reactions._leftBodyHeavy[0]._animation ||
                clip == reactions._rightBodyHeavy[0]._animation);
}

TEST_F(Reactions, HealthStaysWithinItsBoundsAndTheDeadTakeNoMoreHits) {
    // The values lie far outside the range on purpose: the health must stop at the maximum and at
    // 0, and reaching 0 must itself put the fighter into DEATH.
    enemy->SetHealth(1000);
    EXPECT_FLOAT_EQ(enemy->_currentHealth, enemy->_maximumHealth);
    enemy->SetHealth(-1000);
    EXPECT_FLOAT_EQ(enemy->_currentHealth, 0);
    EXPECT_TRUE(enemy->IsDeath());
    EXPECT_EQ(enemy->_state, AnimStates::DEATH);
    EXPECT_FALSE(enemy->CanReact(MakeAttackO()));
    enemy->SetHealth(5); // a heal does not raise the dead through a hit
    Strike(*enemy, 1, MakeAttackO(), 1);
    EXPECT_EQ(enemy->_state, AnimStates::DEATH);
    // A blow that landed would leave 4. Staying at 5 and in DEATH shows that the state, not the
    // health, decides whether a fighter can be hit.
    EXPECT_FLOAT_EQ(enemy->_currentHealth, 5);
}

TEST_F(Reactions, TheDeathClipFollowsThePose) {
    struct Case {
        AnimStates state;
        bool knockingDown;
        const std::vector<game::AnimationO>* list;
    };
    // The flag is true for both the lying and the rising pose, so it cannot tell them apart; the
    // state must choose between those two lists.
    const Case cases[] = {{AnimStates::IDLE, false, &reactions._diesStand},
                          {AnimStates::KNOCKDOWN, true, &reactions._diesGround},
                          {AnimStates::STANDINGUP, true, &reactions._diesStandingUp}};
    for (const Case& c : cases) {
        // Each case needs a new victim, because a dead one takes no further hits.
        game::CharacterControl* victim = AddEnemy(3);
        ASSERT_NE(victim, nullptr);
        world.Step(2);
        victim->_state = c.state;
        victim->SetAnimBool("KnockingDown", c.knockingDown);
        // A stand-up is left pending so that the check below can show that death cancels it;
        // otherwise the body would get up.
        victim->StandUpInvoke(0.1f);
        victim->_attackDirection = 1;
        victim->MakeReaction(MakeAttackO(AttackType::GroundAttack), 100, nullptr, true, false);
        EXPECT_EQ(victim->_state, AnimStates::DEATH);
        EXPECT_EQ(SlotClip(*victim, "Die"), (*c.list)[0]._animation) << static_cast<int>(c.state);
        EXPECT_FALSE(victim->IsInvoking("StandUp"));
        world->Destroy(&victim->gameObject());
        world.Step(1);
    }
}

TEST_F(Reactions, TheHeroIgnoresHitsWhileInactiveAndIsLockedAfterOne) {
    Strike(*hero, -1, MakeAttackO(), 1);
    EXPECT_FLOAT_EQ(Lost(*hero), 1);
    EXPECT_TRUE(heroDriver->_inactive);
    // The second blow comes with no frame in between, so the loss stays at 1 rather than 2.
    Strike(*hero, -1, MakeAttackO(), 1);
    EXPECT_FLOAT_EQ(Lost(*hero), 1);
    EXPECT_FALSE(hero->CanReact(MakeAttackO()));
    world.StepSeconds(0.8f);
    EXPECT_FALSE(heroDriver->_inactive);
}

TEST_F(Reactions, AKnockDownFliesLandsLiesAndGetsUpThroughTheController) {
    // Sets how long the enemy lies, so that the whole sequence fits into the frame limit of the
    // loop.
    enemy->_standUpTime = 0.5f;
    Strike(*enemy, 1, MakeAttackO(AttackType::FaceAttack, false, true), 1);
    EXPECT_EQ(enemy->_state, AnimStates::KNOCKINGDOWN);
    EXPECT_FALSE(enemy->CanReact(MakeAttackO()));
    bool lay = false;
    bool rose = false;
    // Lying and rising are passing states, so they are latched as they occur. The loop ends early
    // once the enemy has risen and is back in IDLE; the frame limit only stops a run that never
    // gets there.
    for (int frame = 0; frame < 360 && !(rose && enemy->_state == AnimStates::IDLE); ++frame) {
        world.Step(1);
        lay = lay || enemy->_state == AnimStates::KNOCKDOWN;
        rose = rose || enemy->_state == AnimStates::STANDINGUP;
    }
    EXPECT_TRUE(lay);
    EXPECT_TRUE(rose);
    EXPECT_EQ(enemy->_state, AnimStates::IDLE);
    EXPECT_GT(enemy->transform().Position().z, 2.0f); // thrown away from the hero
}

} // namespace
} // namespace fighter_test
