// The brute's and the armoured hero's skills in the skill yard. With Brick the yard's thugs stand level
// with him (z 0), exactly at the shock wave's reach (z 4), behind (z -2.5), off screen (z 20) and lying
// (z 2); with Bastion ahead (z 3.5), behind and nearest (z -2.4), far ahead (z 5.5), off screen and
// lying nearest of all. Their drivers are off.

#include "yard_fixture.h"

#include "engine/core/world.h"
#include "engine/graphics/particle_system.h"
#include "engine/input/input.h"
#include "engine/platform/haptics.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/fighter/breakable_obj.h"
#include "game/level/game_play_manager.h"
#include "game/level/hero_bot.h"
#include "game/skills/armoured_skill.h"
#include "game/skills/brute_skill.h"
#include "game/skills/skill_line.h"
#include "game/skills/skill_yard.h"
#include "support/prefs_fixture.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using game::AnimStates;

// Hero numbers handed to Open().
constexpr int Brick = 4, Bastion = 1;

// Shared helpers for both heroes. A thug is named by his position in the manager's _activeEnemies,
// so the Thug enums below must list the thugs in that order.
class YardTest : public skill_testing::YardFixture {
protected:
    // The index is not checked, so it is valid only while the yard's thugs are all still in the
    // list.
    game::EnemyControl& Enemy(int thug) { return *manager->_activeEnemies[static_cast<size_t>(thug)]; }
    game::CharacterControl& Fighter(int thug) { return *Enemy(thug)._characterControl; }
    // Damage taken since full health. It adds up over several blows, so a test that strikes
    // repeatedly has to compare with an earlier reading.
    float Lost(int thug) { return Fighter(thug)._maximumHealth - Fighter(thug)._currentHealth; }
    void Put(int thug, const engine::Vec3& at) { Enemy(thug).transform().SetPosition(at); }
    // ChangeDirection() turns him away from the attack direction set just before it, so 1 gives
    // -1. A failed ASSERT here leaves only this helper; the calling test would run on.
    void FaceLeft() {
        hero->_attackDirection = 1;
        hero->ChangeDirection();
        ASSERT_EQ(hero->_direction, -1);
    }
    // An overlay counts as shown only if its parents are active as well; an empty slot counts as
    // not shown.
    bool OverlayShown(const std::vector<engine::Ref<engine::Image>>& overlays, int slot) const {
        const engine::Image* overlay = overlays[static_cast<size_t>(slot)].Get();
        return overlay != nullptr && overlay->gameObject().ActiveInHierarchy();
    }
};

// --- Brick --------------------------------------------------------------------------------------------

class BruteTest : public YardTest {
protected:
    enum Thug { Level = 0, AtReach = 1, Behind = 2, OffScreen = 3, Lying = 4 };
    void SetUp() override {
        YardTest::SetUp();
        Open(Brick);
        skill = hero->gameObject().GetComponent<game::BruteSkill>();
        ASSERT_NE(skill, nullptr);
        // The loss expected from one strike of either skill. It must be above zero, or a struck
        // thug could not be told from a spared one.
        blow = game::BruteSkill::PunchMultiplier * hero->_punchDamage;
        ASSERT_GT(blow, 0);
    }
    // The skill's start and one action frame, with nothing moving in between.
    void StartAndLand(int index) {
        skill->OnSkillStart(index);
        skill->OnSkillAction();
    }
    game::BruteSkill* skill = nullptr;
    float blow = 0;
};

// Checks the layout the other tests rely on. The comparisons are exact because a thug a hair
// inside the reach would turn the boundary cases round.
TEST_F(BruteTest, TheYardPutsEachThugWhereItsCaseIs) {
    const float z = hero->transform().Position().z;
    EXPECT_EQ(Enemy(Level).transform().Position().z, z);
    EXPECT_EQ(Enemy(AtReach).transform().Position().z, z + skill->distanceDamage);
    EXPECT_FALSE(Enemy(OffScreen).isVisitAble());
    EXPECT_EQ(Fighter(Lying)._state, AnimStates::KNOCKDOWN);
}

TEST_F(BruteTest, TheGroundStrikeTakesTheEnemyLevelWithHimOnlyWhenHeFacesUpTheStreet) {
    // Through the real clip: press, the slam lands, the clip ends.
    manager->PlayerSkill(20);
    Step();
    EXPECT_EQ(hero->_state, AnimStates::SKILL);
    // Skill 20 is the first of his two, so its cool-down overlay is slot 0.
    EXPECT_TRUE(OverlayShown(manager->buttonSkill3, 0));
    StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(Lost(Level), blow) << "at exactly his z, facing +z";
    // The reach of 4 limits only the shock wave; this strike asks just for the side and for being
    // on screen.
    EXPECT_FLOAT_EQ(Lost(AtReach), blow) << "the strike reaches everyone on screen on that side";
    EXPECT_EQ(Lost(Behind), 0);
    EXPECT_EQ(Lost(OffScreen), 0);
    EXPECT_EQ(Lost(Lying), 0);
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
    const engine::GameObject& effect = skill->skill1_Fx->gameObject();
    EXPECT_TRUE(effect.ActiveSelf());
    EXPECT_EQ(effect.transform().Parent(), nullptr) << "left the hero";
    // The effect's own up axis is compared with +z, so a value near 1 means that it points the way
    // he faces; the test below expects the mirror image.
    EXPECT_GT(effect.transform().Up().z, 0.99f) << "the burst runs up the street";
}

TEST_F(BruteTest, FacingDownTheStreetTheEnemyLevelWithHimIsSpared) {
    FaceLeft();
    StartAndLand(20);
    // A thug at the hero's own z counts as being on the +z side, so turning round spares him while
    // Behind, at -2.5, takes the blow.
    EXPECT_EQ(Lost(Level), 0);
    EXPECT_EQ(Lost(AtReach), 0);
    EXPECT_FLOAT_EQ(Lost(Behind), blow);
    EXPECT_LT(skill->skill1_Fx->transform().Up().z, -0.99f);
    EXPECT_EQ(skill->_skillInfor[0].AttackInfor._attackDirection, game::AttackDirection::Left);
}

TEST_F(BruteTest, TheShockWaveStrikesBothSidesStrictlyWithinItsReach) {
    struct Case {
        float aheadZ, behindZ;
        bool aheadHit, behindHit;
    };
    const float reach = skill->distanceDamage;
    // With a reach of 4 the rows put the pair at 4 and -4 (neither struck), 3.99 and -3.99 (both),
    // and 4.5 and -1 (only the one behind). These are plain world positions, which equal distances
    // because the hero stands at z 0.
    const Case cases[] = {
        {reach, -reach, false, false},
        {reach - 0.01f, -reach + 0.01f, true, true},
        {reach + 0.5f, -1.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aheadZ);
        // Losses pile up from row to row, so each row is judged by the difference from this
        // reading.
        const float before[] = {Lost(AtReach), Lost(Behind)};
        // The sideways 0.3 shows that reach is measured along z alone: at z 3.99 the straight-line
        // distance is about 4.001, beyond 4, yet the blow must land.
        Put(AtReach, engine::Vec3(0.3f, 0, c.aheadZ));
        Put(Behind, engine::Vec3(-0.3f, 0, c.behindZ));
        // A blow from the previous row may have left them in a state the skill skips, such as
        // KNOCKDOWN, which would look like a miss.
        Fighter(AtReach)._state = Fighter(Behind)._state = AnimStates::IDLE;
        StartAndLand(21);
        EXPECT_FLOAT_EQ(Lost(AtReach) - before[0], c.aheadHit ? blow : 0);
        EXPECT_FLOAT_EQ(Lost(Behind) - before[1], c.behindHit ? blow : 0);
    }
    EXPECT_EQ(Lost(OffScreen), 0);
    EXPECT_EQ(Lost(Lying), 0);
}

TEST_F(BruteTest, TheShockWavePlaysWhereHeStandsAndItsFrontReachesTheReach) {
    manager->PlayerSkill(21);
    StepSeconds(1.2f);
    const engine::GameObject& effect = skill->skill2_Fx->gameObject();
    EXPECT_TRUE(effect.ActiveSelf());
    EXPECT_EQ(effect.transform().Parent(), nullptr);
    EXPECT_NEAR(effect.transform().Position().z, hero->transform().Position().z, 0.01f);
    const auto* front = effect.GetComponentInChildren<game::SkillLine>(true);
    ASSERT_NE(front, nullptr);
    // The visible front has to travel exactly as far as the blow reaches, or players would see a
    // hit or a miss that does not match the damage.
    EXPECT_FLOAT_EQ(front->Reach(), skill->distanceDamage);
    // A second use replays the same effect in its new place.
    hero->transform().SetPosition(hero->transform().Position() + engine::Vec3(0, 0, 1));
    Step();
    manager->PlayerSkill(21);
    StepSeconds(0.1f);
    EXPECT_EQ(skill->_indexSkill, 21);
}

TEST_F(BruteTest, EachActionFrameGathersAfreshAndSkipsWhoLiesOrGetsUp) {
    // The recorder lives on this test's stack while Haptics holds a pointer to it, so it is taken
    // out again before the test ends.
    engine::RecordingHaptics haptics;
    engine::Haptics::SetCurrent(&haptics);
    skill->OnSkillStart(21);
    skill->OnSkillAction();
    EXPECT_FLOAT_EQ(Lost(Level), blow);
    EXPECT_FLOAT_EQ(Lost(Behind), blow);
    // Before the second action frame one lies, one gets up and the one at the reach steps in.
    Fighter(Level)._state = AnimStates::KNOCKDOWN;
    Fighter(Behind)._state = AnimStates::STANDINGUP;
    // From 4, just out of reach, to 3, inside it. He can be struck only if the second action frame
    // looks for enemies anew.
    Put(AtReach, engine::Vec3(0.3f, 0, 3));
    skill->OnSkillAction();
    engine::Haptics::SetCurrent(nullptr);
    EXPECT_FLOAT_EQ(Lost(Level), blow);
    EXPECT_FLOAT_EQ(Lost(Behind), blow);
    // Exactly one blow: the first action frame missed him at the boundary and the second caught
    // him.
    EXPECT_FLOAT_EQ(Lost(AtReach), blow);
    // One pulse per action frame; the blows' own hit effects buzz as every hit does.
    int pulses = 0;
    for (const auto& pulse : haptics.Requests()) {
        // The skill's own pulse is picked out by its exact strength, frequency and length, which
        // keeps the pulses of ordinary hits out of the count.
        pulses += pulse.amplitude == 0.4f && pulse.frequency == 0 && pulse.seconds == 0.05f ? 1 : 0;
    }
    EXPECT_EQ(pulses, 2);
}

TEST_F(BruteTest, EnemiesOffScreenAreNeverStruckHoweverNear) {
    // Right beside him along the street, but between the camera and the lens's near edge.
    Put(Level, engine::Vec3(12, 0, 0.5f));
    // At z 0.5 he is ahead of the hero and well within the shock wave's reach, so being off screen
    // is all that can spare him. This makes sure that he is.
    ASSERT_FALSE(Enemy(Level).isVisitAble());
    Put(OffScreen, engine::Vec3(0, 0, -9));
    StartAndLand(20);
    StartAndLand(21);
    EXPECT_EQ(Lost(Level), 0);
    EXPECT_EQ(Lost(OffScreen), 0);
}

TEST_F(BruteTest, WithNobodyToStrikeTheSkillStillPlaysCoolsDownAndShowsItsEffect) {
    for (int thug : {Level, AtReach, Behind}) {
        // Moves the three upright thugs to z 30, 31 and 32, past the off-screen one at 20, so
        // neither side holds anyone to strike.
        Put(thug, engine::Vec3(0, 0, 30 + thug));
    }
    Step();
    manager->PlayerSkill(20);
    Step(2);
    // Brick's skills need no target to start, unlike Bastion's, which stay idle when nobody is on
    // screen.
    EXPECT_EQ(hero->_state, AnimStates::SKILL);
    EXPECT_TRUE(OverlayShown(manager->buttonSkill3, 0));
    StepSeconds(1.2f);
    EXPECT_TRUE(skill->skill1_Fx->gameObject().ActiveSelf());
    for (int thug : {Level, AtReach, Behind, OffScreen, Lying}) {
        EXPECT_EQ(Lost(thug), 0) << thug;
    }
}

// The hero bot uses a skill only on an enemy within its reach. The one thug stands beyond the play
// area's bound, where the bot waits for him facing him: beyond the shock wave's reach it never stamps
// it (the ground strike, which reaches the whole screen ahead, still comes), within it it does.
TEST_F(BruteTest, TheHeroBotStampsTheShockWaveOnlyWithinItsReach) {
    // The input system takes ownership of the bot, which then presses the hero's buttons like any
    // other input source.
    world.GetSystem<engine::InputSystem>()->AddSource(std::make_unique<game::HeroBot>(world));
    for (Thug thug : {Level, Behind, Lying}) {
        Put(thug, engine::Vec3(0, 0, 40));
    }
    const engine::Vec3 start = hero->transform().Position();
    // Turns on the bound that _right sets in the loop below; without it the hero could walk up to
    // the thug and the distance under test would shrink.
    manager->_clampCharacterPositions = true;
    // Runs 600 frames with the thug held at the given distance ahead and returns how many shock
    // waves the hero started.
    const auto stampsWithTheThugAt = [&](float ahead) {
        int stamps = 0;
        int skills = 0;
        bool stamping = false;
        for (int frame = 0; frame < 60 * 10; ++frame) {
            // The thug is put back and healed every frame, so neither knockback nor death changes
            // the case halfway through.
            Put(AtReach, start + engine::Vec3(0, 0, ahead));
            manager->_right = start.z + 0.2f; // the level moves its bound with the camera
            Fighter(AtReach)._currentHealth = Fighter(AtReach)._maximumHealth;
            Step();
            const bool now = hero->_state == AnimStates::SKILL;
            // Counts only the frame in which the skill state begins; a skill that lasts many
            // frames would otherwise be counted once per frame.
            stamps += now && !stamping && skill->_indexSkill == 21 ? 1 : 0;
            skills += now && !stamping ? 1 : 0;
            stamping = now;
        }
        // Without this, a bot that did nothing at all would also give zero shock waves and pass.
        EXPECT_GT(skills, 0) << "the bot used his skills at " << ahead;
        return stamps;
    };
    // With a reach of 4 the thug stands 5.5 from the start; even if the hero moves up to the bound
    // at 0.2, a gap of 5.3 remains. The second run puts him at 3, inside the reach.
    EXPECT_EQ(stampsWithTheThugAt(skill->distanceDamage + 1.5f), 0);
    EXPECT_GT(stampsWithTheThugAt(skill->distanceDamage - 1), 0);
}

// --- Bastion ------------------------------------------------------------------------------------------

class ArmouredTest : public YardTest {
protected:
    enum Thug { Ahead = 0, Behind = 1, Far = 2, OffScreen = 3, Lying = 4 };
    void SetUp() override {
        YardTest::SetUp();
        Open(Bastion);
        skill = hero->gameObject().GetComponent<game::ArmouredSkill>();
        ASSERT_NE(skill, nullptr);
        bullet = skill->ironBullet.Get();
        ASSERT_NE(bullet, nullptr);
    }
    // The slug's object is active only in flight, so this one flag tells both the launch and the
    // hit or time-out.
    bool Flying() const { return bullet->gameObject().ActiveSelf(); }
    bool BeamShown() const { return skill->laserEffect->ActiveSelf(); }
    // Steps until the slug leaves the hand; false when it never does.
    bool StepUntilLaunch() {
        // Gives up after 60 frames, so a launch that never comes fails the test instead of hanging
        // it.
        for (int i = 0; i < 60 && !Flying(); ++i) {
            Step();
        }
        return Flying();
    }
    game::ArmouredSkill* skill = nullptr;
    game::ArmouredBullet* bullet = nullptr;
};

TEST_F(ArmouredTest, HeTurnsToTheNearestBeforeFiringAndTheSlugFliesStraightAtWhereHeStood) {
    ASSERT_EQ(hero->_direction, 1);
    manager->PlayerSkill(10);
    // Checked before any step: choosing the target and turning happen within the PlayerSkill call.
    // Behind at 2.4 beats Ahead at 3.5 and Far at 5.5.
    EXPECT_EQ(skill->enemyTarget.Get(), &Enemy(Behind)) << "the lying thug is nearer but cannot be struck";
    EXPECT_EQ(hero->_direction, -1) << "turned before the shot";
    EXPECT_TRUE(OverlayShown(manager->buttonSkill2, 0));
    // Both positions are read before the launch, as the expected line runs from the hero to where
    // the target stood then.
    const engine::Vec3 from = hero->transform().Position();
    const engine::Vec3 aim = Enemy(Behind).transform().Position();
    ASSERT_TRUE(StepUntilLaunch());
    const engine::Vec3 line = glm::normalize(aim - from);
    EXPECT_LT(glm::length(bullet->direction - line), 1e-4f);
    // Moving the target across the street after the launch does not bend the flight.
    Put(Behind, aim + engine::Vec3(1.5f, 0, 0));
    const engine::Vec3 launchedAt = bullet->transform().Position();
    Step(3);
    const engine::Vec3 flown = bullet->transform().Position() - launchedAt;
    // The cross product of two unit vectors is as long as the sine of the angle between them, so
    // near zero means parallel. It would also be zero for a slug flying backwards, which the
    // direction check above rules out.
    EXPECT_LT(glm::length(glm::cross(glm::normalize(flown), line)), 1e-4f);
}

TEST_F(ArmouredTest, TheSlugStrikesTheFirstEnemyItMeetsAndOnlyEnemiesStopIt) {
    // A crate right between him and his target.
    const auto* crate = engine::Resources::Load<engine::ObjectTemplate>("Crate");
    ASSERT_NE(crate, nullptr);
    // The crate stands 1.2 behind the hero, halfway to the thug at 2.4, right on the slug's path.
    engine::GameObject* box = engine::Instantiate(
        *crate, hero->transform().Position() + engine::Vec3(0, 0, -1.2f), engine::QuatIdentity);
    Step(2);
    manager->PlayerSkill(10);
    ASSERT_TRUE(StepUntilLaunch());
    bool passedTheCrate = false;
    for (int i = 0; i < 60 && Flying(); ++i) {
        Step();
        // The slug flies towards smaller z, so it has passed the crate once its z is the lower
        // one. The flag keeps the answer after the slug is hidden.
        passedTheCrate = passedTheCrate || bullet->transform().Position().z < box->transform().Position().z;
    }
    EXPECT_TRUE(passedTheCrate);
    EXPECT_FALSE(Flying()) << "stopped by the thug";
    // The slug deals one plain punch, with no multiplier like the beam's.
    EXPECT_FLOAT_EQ(Lost(Behind), hero->_punchDamage);
    EXPECT_EQ(Lost(Ahead), 0);
}

TEST_F(ArmouredTest, TheNearestWinsOnlyWhenStrictlyNearerSoTheFirstOfEqualsIsAimedAt) {
    const engine::Vec3 at = hero->transform().Position();
    // Both thugs end up about 2.02 away (0.3 across and 2 along the street), a true tie. Ahead
    // comes first in the enemy list, and a later thug replaces him only by being strictly nearer.
    Put(Ahead, at + engine::Vec3(0.3f, 0, 2));
    Put(Behind, at + engine::Vec3(0.3f, 0, -2));
    skill->OnSkillStart(11);
    EXPECT_EQ(skill->enemyTarget.Get(), &Enemy(Ahead));
    // The stored distance is the full straight line, including the sideways part, unlike the shock
    // wave's reach, which counts only z.
    EXPECT_FLOAT_EQ(skill->distance,
                    glm::length(Enemy(Ahead).transform().Position() - hero->transform().Position()));
    EXPECT_EQ(hero->_direction, 1);
}

TEST_F(ArmouredTest, ABeamWithTwoActionFramesStrikesItsTargetTwiceForTwoAndAHalfPunchesEach) {
    engine::RecordingHaptics haptics;
    engine::Haptics::SetCurrent(&haptics);
    manager->PlayerSkill(11);
    bool shown = false;
    for (int i = 0; i < 180; ++i) {
        Step();
        // Remembers that the beam was seen at some point, since it is out again by the time the
        // loop ends.
        shown = shown || BeamShown();
    }
    engine::Haptics::SetCurrent(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(BeamShown()) << "out at the clip's end";
    // Each of the clip's two action frames deals a full beam blow; the damage is not shared out
    // between them.
    EXPECT_FLOAT_EQ(Lost(Behind), 2 * game::ArmouredSkill::BeamMultiplier * hero->_punchDamage);
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
    int beamPulses = 0;
    for (const auto& pulse : haptics.Requests()) {
        beamPulses += pulse.amplitude == 0.25f && pulse.seconds == 1.0f ? 1 : 0;
    }
    // One pulse for each action frame, told apart from the ordinary hit pulses by strength and
    // length.
    EXPECT_EQ(beamPulses, 2);
}

TEST_F(ArmouredTest, WithNobodyOnScreenNeitherSkillStarts) {
    for (int thug : {Ahead, Behind, Far}) {
        Put(thug, engine::Vec3(0, 0, 30 + thug));
    }
    Step();
    for (int index : {10, 11}) {
        manager->PlayerSkill(index);
        Step(5);
        EXPECT_EQ(hero->_state, AnimStates::IDLE) << index;
        // Skill 10 belongs to slot 0 and 11 to slot 1. No overlay means that a skill refused for
        // want of a target costs no cool-down.
        EXPECT_FALSE(OverlayShown(manager->buttonSkill2, index - 10)) << index;
    }
    EXPECT_FALSE(Flying());
}

TEST_F(ArmouredTest, ALaterLaunchIsNotCutShortByTheHideAnEarlierLaunchLeftPending) {
    // Fired across the street towards the camera, where nobody stands.
    engine::GameObject* nowhere = world.CreateGameObject("Nowhere");
    // Six units across the street at the hero's own z, so the slug meets no thug and only its
    // lifetime can end the flight.
    nowhere->transform().SetPosition(hero->transform().Position() + engine::Vec3(6, 0, 0));
    game::AttackO attack;
    bullet->InitBullet(*skill->handPosition, nowhere, attack, 1);
    // The second launch comes 0.5 s before the first one's hide is due. At 0.8 s after it that
    // moment has passed and the slug must still fly; 0.2 s after its own lifetime has run out it
    // must be gone.
    StepSeconds(bullet->lifeTime - 0.5f);
    ASSERT_TRUE(Flying());
    bullet->InitBullet(*skill->handPosition, nowhere, attack, 1);
    StepSeconds(0.8f);
    EXPECT_TRUE(Flying()) << "the first launch's hide no longer applies";
    StepSeconds(bullet->lifeTime - 0.6f);
    EXPECT_FALSE(Flying()) << "hidden at its own launch's time";
}

TEST_F(ArmouredTest, ASlugWhoseTargetIsDestroyedFliesOnAndHidesAtTheEndOfItsLife) {
    manager->PlayerSkill(10);
    ASSERT_TRUE(StepUntilLaunch());
    world.Destroy(&Enemy(Behind).gameObject());
    Step();
    // Measured only after the target is gone, so the distance flown below cannot come from the
    // time when he still existed.
    const engine::Vec3 at = bullet->transform().Position();
    Step(5);
    EXPECT_TRUE(Flying());
    EXPECT_GT(glm::length(bullet->transform().Position() - at), 0.5f);
    // A whole lifetime counted from here ends well after the one that began at the launch, so the
    // slug has to be hidden by then.
    StepSeconds(bullet->lifeTime);
    EXPECT_FALSE(Flying());
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
}

TEST_F(ArmouredTest, ABeamTargetDestroyedBetweenActionAndEndPutsTheBeamOut) {
    manager->PlayerSkill(11);
    for (int i = 0; i < 90 && !BeamShown(); ++i) {
        Step();
    }
    ASSERT_TRUE(BeamShown());
    world.Destroy(&Enemy(Behind).gameObject());
    // The beam has to go out within two frames of losing its target, long before the clip's end
    // would hide it.
    Step(2);
    EXPECT_FALSE(BeamShown());
    StepSeconds(2.5f); // the second action frame and the end find nobody
    EXPECT_FALSE(BeamShown());
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
    // The reference reads as null once its thug is destroyed, and the skill does not pick another,
    // although Ahead is still on screen.
    EXPECT_EQ(skill->enemyTarget.Get(), nullptr);
}

// --- Broken content -----------------------------------------------------------------------------------

class SkillContent : public fighter_test::FighterTest {};

// Each case writes a hero template with one bad field, loads it, and expects the load to fail with
// an error that names both the file and that field.
TEST_F(SkillContent, BrokenSkillsAreContentErrorsAtTheField) {
    struct Case {
        const char* component;
        const char* fields;
        const char* path;
    };
    // Each case is the one broken field on top of a working set-up.
    const std::string brute = R"("_skillInfor": [{}, {}], "timeCountdown": [8, 12], "skill1_Fx": "H/Fx",
        "skill1_position": "H", "skill2_Fx": "H/Fx", "skill2_position": "H", "distanceDamage": 4)";
    const std::string armoured = R"("_skillInfor": [{}, {}], "timeCountdown": [5, 12], "ironBullet": "H/Slug",
        "handPosition": "H", "laserEffect": "H/Fx", "beamClip": "Beam")";
    // The bad references fail for different reasons: "H" exists but has no particle system,
    // "H/Nothing" does not exist, "H/Fx" is no bullet, and the "Silent" clip has no
    // Player_Skill_Action event, so the beam would never strike.
    const Case cases[] = {
        {"BruteSkill", R"("distanceDamage": -1)", "/distanceDamage"},
        {"BruteSkill", R"("skill1_Fx": "H")", "/skill1_Fx"},
        {"BruteSkill", R"("skill2_Fx": "H/Nothing")", "/skill2_Fx"},
        {"ArmouredSkill", R"("ironBullet": "H/Fx")", "/ironBullet"},
        {"ArmouredSkill", R"("laserEffect": "H/Nothing")", "/laserEffect"},
        {"ArmouredSkill", R"("beamClip": "Silent")", "/beamClip"},
        {"ArmouredBullet", R"("speed": -2)", "/speed"},
        {"ArmouredBullet", R"("lifeTime": -1)", "/lifeTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Made anew for every case, so no case sees files written by another.
        testing_support::TempContent content;
        content.WriteResource("Beam", R"({"kind": "AnimationClip", "length": 2,
            "events": [{"time": 0.5, "function": "Player_Skill_Action"}, {"time": 2, "function": "Player_Skill_End"}]})");
        content.WriteResource("Silent", R"({"kind": "AnimationClip", "length": 2,
            "events": [{"time": 2, "function": "Player_Skill_End"}]})");
        const std::string component = c.component;
        std::string fields = component == "BruteSkill" ? brute : armoured;
        if (component == "ArmouredBullet") {
            // For a bullet case the broken component is the bullet itself, so neither skill's
            // set-up applies and it gets its own small working one.
            fields = R"("playerControl": "H", "speed": 18, "lifeTime": 1.5)";
        }
        // A later key of the same name wins, so the broken field goes last.
        fields += std::string(", ") + c.fields;
        // The skill cases need a child with a bullet for "H/Slug" to point at. In a bullet case
        // the root carries the bullet, so the child is left out and the error can come only from
        // the root.
        const std::string slug =
            component == "ArmouredBullet" ? "" : R"({"name": "Slug", "components": [{"type": "ArmouredBullet",
                                          "fields": {"playerControl": "H"}}]},)";
        content.WriteResource("Hero", std::string(R"({"kind": "Template", "root": {"name": "H",
            "components": [{"type": ")") + c.component +
                                          R"(", "fields": {)" + fields + R"(}}],
            "children": [)" + slug + R"({"name": "Fx", "components": [{"type": "ParticleSystem"}]}]}})");
        const auto loaded = engine::Resources::TryLoad<engine::ObjectTemplate>("Hero");
        // Must stop the test here on a successful load, since there would be no error to read
        // below.
        ASSERT_FALSE(loaded);
        const engine::Error& error = loaded.GetError();
        // Searched for rather than compared whole, because the path also holds the way down to the
        // component inside the template.
        EXPECT_NE(error.jsonPath.find(c.path), std::string::npos) << error.jsonPath;
        EXPECT_NE(error.file.find("Hero"), std::string::npos) << error.file;
    }
}

} // namespace
