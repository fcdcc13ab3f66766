// The web shooter's skills in the skill yard: thugs standing near (z 1.2), far but on screen (z 5),
// behind (z -3), off screen (z 20) and one lying knocked down, their drivers off.

#include "yard_fixture.h"

#include "engine/core/world.h"
#include "engine/graphics/line_renderer.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/control/touch_layout_setup.h"
#include "game/data/skill_loadout.h"
#include "game/fighter/breakable_obj.h"
#include "game/level/game_play_manager.h"
#include "game/skills/skill_yard.h"
#include "game/skills/web_shooter_skill.h"
#include "support/prefs_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using game::AnimStates;

// The yard's thugs in the wave's order.
enum Thug { Near = 0, Far = 1, Behind = 2, OffScreen = 3, Lying = 4 };

// Adds the hero's WebShooterSkill to the yard and short ways to a thug, a button's overlay and the
// web line. Enemy and Fighter use Thug as an index into _activeEnemies, so the enum must keep that
// list's order.
class SkillYardTest : public skill_testing::YardFixture {
protected:
    void Open(int heroId = 0, const std::function<void(engine::World&)>& before = {}) {
        YardFixture::Open(heroId, before);
        // A failed ASSERT in the base Open returns from that function alone. Without this check
        // the next line would go through a hero that was never set.
        if (!HasFatalFailure()) {
            skill = hero->gameObject().GetComponent<game::WebShooterSkill>();
        }
    }
    game::EnemyControl& Enemy(Thug thug) { return *manager->_activeEnemies[static_cast<size_t>(thug)]; }
    game::CharacterControl& Fighter(Thug thug) { return *Enemy(thug)._characterControl; }
    // A missing overlay counts as not shown, and so does one whose parent is inactive.
    bool OverlayShown(int slot) const {
        const engine::Image* overlay = manager->buttonSkill1[static_cast<size_t>(slot)].Get();
        return overlay != nullptr && overlay->gameObject().ActiveInHierarchy();
    }
    bool LineShown() const { return skill->lineWeb->gameObject().ActiveInHierarchy(); }
    // Presses skill `index` and lets the frame run.
    void Press(int index) {
        // The index is the skill's own, not its place on the bar; PressSkillPlace takes the place.
        manager->PlayerSkill(index);
        Step();
    }
    // The thug stays in _activeEnemies, so the other indices still hold. At z 40 he is twice as
    // far as the thug who already stands off screen at z 20.
    void PutOffScreen(Thug thug) { Enemy(thug).transform().SetPosition(engine::Vec3(0, 0, 40)); }

    game::WebShooterSkill* skill = nullptr;
};

// The other tests build on this placement, so a change to the yard shows up here first.
TEST_F(SkillYardTest, TheYardStandsAsPlaced) {
    Open();
    ASSERT_EQ(manager->_activeEnemies.size(), 5u);
    EXPECT_TRUE(Enemy(Near).isVisitAble());
    EXPECT_TRUE(Enemy(Far).isVisitAble());
    // The thug behind the hero is visitable too, which is why tests that want a single target move
    // him away as well.
    EXPECT_TRUE(Enemy(Behind).isVisitAble());
    EXPECT_FALSE(Enemy(OffScreen).isVisitAble());
    EXPECT_EQ(Fighter(Lying)._state, AnimStates::KNOCKDOWN);
    EXPECT_FALSE(Enemy(Near).Enabled()) << "drivers off";
    EXPECT_EQ(hero->_direction, 1);
}

TEST_F(SkillYardTest, PullStrikesTheFarthestTargetOnScreenAndLandsBesideIt) {
    Open();
    // Taken before the press, since the strikes land during the frames that follow.
    const float health = Fighter(Far)._currentHealth;
    Press(0);
    EXPECT_EQ(skill->enemyTarget.Get(), &Enemy(Far)) << "not the one off screen, nor the lying one";
    EXPECT_TRUE(OverlayShown(0));
    EXPECT_TRUE(LineShown());
    StepSeconds(2);
    // With the thug at z 5 the hero should stop near z 3.5, and anything from 2.9 to 4.1 passes.
    EXPECT_NEAR(hero->transform().Position().z, Enemy(Far).transform().Position().z - 1.5f, 0.6f);
    // The whole loss is measured, so an extra or a missing strike changes the sum.
    EXPECT_FLOAT_EQ(health - Fighter(Far)._currentHealth, 3 * hero->_punchDamage);
    EXPECT_FALSE(LineShown());
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
}

TEST_F(SkillYardTest, PullWithTheTargetWithinReachStrikesWhereTheHeroStands) {
    Open();
    // This leaves Near, at z 1.2, as the one upright thug on screen.
    for (Thug thug : {Far, Behind}) {
        PutOffScreen(thug);
    }
    // A frame runs between the move and the press, so the skill chooses in a world that has
    // already run with the new positions.
    Step();
    const engine::Vec3 start = hero->transform().Position();
    Press(0);
    ASSERT_EQ(skill->enemyTarget.Get(), &Enemy(Near));
    // The goal of the move equals the start exactly, meaning no travel was planned. The 0.2
    // allowed below is for drift while the strikes play.
    EXPECT_EQ(skill->targetPos, start);
    StepSeconds(2);
    EXPECT_NEAR(glm::length(hero->transform().Position() - start), 0, 0.2f);
    EXPECT_LT(Fighter(Near)._currentHealth, Fighter(Near)._maximumHealth);
}

TEST_F(SkillYardTest, WithNobodyToStrikeSkillZeroStartsNothing) {
    Open();
    for (Thug thug : {Near, Far, Behind}) {
        PutOffScreen(thug);
    }
    // The fourth thug is out of view already; standing up gives a second reason to pass him over.
    // With the fifth on the ground, nobody is left to strike.
    Fighter(OffScreen)._state = AnimStates::STANDINGUP;
    Step();
    Press(0);
    // Ten more frames would show a skill that started late.
    Step(10);
    EXPECT_FALSE(OverlayShown(0));
    EXPECT_FALSE(LineShown());
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
}

TEST_F(SkillYardTest, ASecondPressDuringASkillDoesNothing) {
    Open();
    Press(2); // the swing needs no target
    Step(5);
    // The presses below prove something only if the swing is still playing, so this stops the test
    // otherwise.
    ASSERT_EQ(hero->_state, AnimStates::SKILL);
    Press(1);
    Press(3);
    EXPECT_FALSE(OverlayShown(1));
    EXPECT_FALSE(OverlayShown(3));
    // The running skill's index must survive the refused presses, not just the overlays.
    EXPECT_EQ(skill->_indexSkill, 2);
}

TEST_F(SkillYardTest, APressWhileLiftingThrowsTheObjectAndStartsNoSkill) {
    Open();
    PutOffScreen(Near); // the grab is to find the barrel, not him
    const auto* barrel = engine::Resources::Load<engine::ObjectTemplate>("Props/Barrel");
    ASSERT_NE(barrel, nullptr);
    // The barrel stands 0.8 ahead of the hero, on the side he faces when the yard opens.
    engine::Instantiate(*barrel, hero->transform().Position() + engine::Vec3(0, 0, 0.8f),
                        engine::QuatIdentity);
    Step(2);
    hero->GrabCombo(false);
    // Waits until the barrel is up and the hero is back in IDLE. After 120 frames it gives up and
    // leaves the report to the assertion below.
    for (int i = 0; i < 120 && !(hero->_lifting && hero->_state == AnimStates::IDLE); ++i) {
        Step();
    }
    ASSERT_TRUE(hero->_lifting);
    Press(2);
    // A full second, so that the throw can finish before the states are read.
    Step(60);
    EXPECT_FALSE(hero->_lifting) << "thrown";
    EXPECT_FALSE(OverlayShown(2));
    EXPECT_NE(hero->_state, AnimStates::SKILL);
}

TEST_F(SkillYardTest, FirstWebShotStunsWithoutDamageAndWrapsTheRestOnlyFly) {
    Open();
    const float health = Fighter(Near)._currentHealth;
    Press(1);
    ASSERT_EQ(skill->enemyTarget.Get(), &Enemy(Near)) << "the first listed ahead of the hero";
    // Both events come and go within the 40 frames, so they are gathered frame by frame instead of
    // being read at the end.
    bool wrapped = false, secondShotFlew = false;
    for (int i = 0; i < 40; ++i) {
        Step();
        wrapped = wrapped || skill->webObject[0]->ActiveInHierarchy();
        int flying = 0;
        for (const auto& shot : skill->webBullet) {
            flying += shot->ActiveSelf() ? 1 : 0;
        }
        // wrapped is updated earlier in the same pass, so a shot flying in the very frame the wrap
        // appears counts. indexhand at 1 tells the second shot from the first.
        secondShotFlew = secondShotFlew || (skill->indexhand == 1 && flying > 0 && wrapped);
    }
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(secondShotFlew);
    EXPECT_FLOAT_EQ(Fighter(Near)._currentHealth, health) << "web shots do no damage";
    EXPECT_LT(glm::length(skill->webObject[0]->transform().Position() - Enemy(Near).transform().Position()),
              1.5f)
        << "the wrap sits on him";
    // The wrap holds for 1.5 s, the thug tears free, and 0.4 s later the web is gone.
    StepSeconds(2.2f);
    // 1.5 s and 0.4 s make 1.9 s, so the 2.2 s wait leaves at least 0.3 s to spare.
    EXPECT_FALSE(skill->webObject[0]->ActiveInHierarchy());
}

TEST_F(SkillYardTest, WebShotsFacingLeftWithEveryoneAheadTakeTheFirstListedAndTurn) {
    Open();
    // Moves the one thug behind to z 2.5. All who can be targeted now stand on the positive side,
    // and the hero is about to face the other way.
    Enemy(Behind).transform().SetPosition(engine::Vec3(-0.3f, 0, 2.5f));
    hero->_attackDirection = 1;
    hero->ChangeDirection();
    // The turn is the premise of the test, so it is checked before the skill is pressed.
    ASSERT_EQ(hero->_direction, -1);
    Step();
    Press(1);
    EXPECT_EQ(skill->enemyTarget.Get(), &Enemy(Near));
    EXPECT_EQ(hero->_direction, 1) << "turned to face the thug behind him";
}

TEST_F(SkillYardTest, TheSpunVictimGetsHisFighterBackASecondAfterTheThrowEvenWhenAnotherSkillFollows) {
    Open();
    Press(3);
    game::EnemyControl* victim = skill->skill4Enemy.Get();
    ASSERT_EQ(victim, &Enemy(Near));
    int thrownAt = -1;
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        // The throw is taken to be the first frame in which the victim's fighter is off and he
        // hangs from no parent. Once thrownAt is set this branch cannot run again, so the second
        // skill is asked for once.
        if (thrownAt < 0 && !victim->_characterControl->Enabled() &&
            victim->transform().Parent() == nullptr) {
            // The manager is called directly below because Press would run a frame this loop does
            // not count.
            thrownAt = frame;
            // Another skill at once: the swing, which needs no target.
            manager->PlayerSkill(2);
        }
        // Frames 0 to 54 after the throw must find the fighter off. At 60 frames a second that
        // stops 5 short of the full second, so the exact frame of the return is left open.
        if (thrownAt >= 0 && frame - thrownAt < 55) {
            EXPECT_FALSE(victim->_characterControl->Enabled()) << frame - thrownAt;
        }
    }
    ASSERT_GE(thrownAt, 0) << "the victim was thrown";
    // Read after all 240 frames, by when the fighter must be back although the swing came in
    // between.
    EXPECT_TRUE(victim->_characterControl->Enabled());
    EXPECT_LT(victim->_characterControl->_currentHealth, victim->_characterControl->_maximumHealth);
}

TEST_F(SkillYardTest, EveryActionFrameGivesAShortPulse) {
    Open();
    // Installed after Open, so pulses from the yard's opening are not counted.
    engine::RecordingHaptics haptics;
    engine::Haptics::SetCurrent(&haptics);
    Press(1);
    StepSeconds(1);
    // The recorder is a local and Haptics holds a pointer to it. It is taken out before the
    // assertions, because a failed ASSERT would return and leave the pointer dangling.
    engine::Haptics::SetCurrent(nullptr);
    // Two action frames in the shots clip, and the stunned thug's hit effect buzzes as every hit does.
    ASSERT_EQ(haptics.Requests().size(), 3u);
    EXPECT_FLOAT_EQ(haptics.Requests()[0].amplitude, 0.25f);
    EXPECT_FLOAT_EQ(haptics.Requests()[0].seconds, 0.035f);
}

TEST_F(SkillYardTest, NoHitReachesTheHeroWhileTheWebLineShows) {
    Open();
    Press(2);
    game::AttackO blow;
    // Without this flag the test would pass if the line never showed, as the check in the loop
    // would not run at all.
    bool sawLine = false;
    for (int i = 0; i < 90; ++i) {
        Step();
        if (LineShown()) {
            sawLine = true;
            EXPECT_FALSE(hero->CanReact(blow));
        }
    }
    ASSERT_TRUE(sawLine);
    // The same blow is used, so the line is what makes the difference.
    EXPECT_TRUE(hero->CanReact(blow)) << "back to normal once the line is gone";
}

TEST_F(SkillYardTest, ATargetDestroyedMidSkillEndsItCleanly) {
    Open();
    Press(1);
    Step(16); // the first shot is on its way
    // Destroys the thug the skill is still aiming at, so the remaining frames run with a target
    // that no longer exists.
    world.Destroy(&Enemy(Near).gameObject());
    Step(120);
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
    // A shot left flying would mean the skill ended without clearing up what it had started.
    for (const auto& shot : skill->webBullet) {
        EXPECT_FALSE(shot->ActiveSelf());
    }
    Press(3);
    game::EnemyControl* victim = skill->skill4Enemy.Get();
    // The first thug is gone, so this part takes whomever the skill picks and asks only that there
    // is someone.
    ASSERT_NE(victim, nullptr);
    Step(30); // spinning
    world.Destroy(&victim->gameObject());
    Step(120);
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
    EXPECT_FALSE(LineShown());
}

// --- The skill bar -----------------------------------------------------------------------------------

TEST_F(SkillYardTest, ASkillButtonFollowsItsPlaceWhenTheLayoutMovesItMidFight) {
    // Written before Open, so the first layout already finds it.
    engine::PlayerPrefs::SetString("TouchLayout_16:9",
                                   R"({"controls":{"Skill1":{"x":-225,"y":1015,"size":130}}})");
    Open(0);
    const engine::RectTransform* place =
        manager->_listPositionSkill[0]->GetComponent<engine::RectTransform>();
    const engine::RectTransform* button =
        manager->_listButtonSkill1[0]->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(manager->_listButtonSkill1[0]->ActiveSelf());
    // A copy of the point, as the place itself is about to move.
    const engine::Vec2 before = place->ScreenRect().Center();
    EXPECT_EQ(button->ScreenRect().Center(), before);

    // The layout puts the place elsewhere mid-fight (as a banner's safe area does): the button and
    // its cooldown overlay go with it in the same frame, and the place's key still fires it.
    engine::PlayerPrefs::SetString("TouchLayout_16:9",
                                   R"({"controls":{"Skill1":{"x":-225,"y":500,"size":195}}})");
    world.FindObjectOfType<game::TouchLayoutSetup>()->Reload();
    Step();
    // Makes sure the place really moved. If the reload did nothing, the comparisons below would
    // hold without proving anything.
    ASSERT_LT(place->ScreenRect().Center().y, before.y - 100);
    EXPECT_EQ(button->ScreenRect(), place->ScreenRect());
    EXPECT_EQ(manager->_initPosition[0]->GetComponent<engine::RectTransform>()->ScreenRect(),
              place->ScreenRect());
    // Place 0 must still answer with skill 0 after the move.
    EXPECT_EQ(manager->ReadySkillAt(0), 0);
}

TEST_F(SkillYardTest, TheLoadoutPlacesTheButtonsAndHidesTheRest) {
    // Entries are indexed by skill and position names the place: skill 1 goes to place 2 and skill
    // 3 to place 0, while skills 0 and 2, with states 0 and -1, get no button.
    Open(0, [](engine::World&) {
        engine::PlayerPrefs::SetString(
            game::SkillLoadoutKey(0),
            R"({"listSkillStates":[{"state":0,"position":0},{"state":1,"position":2},{"state":-1,"position":1},{"state":1,"position":0}]})");
    });
    EXPECT_FALSE(manager->_listButtonSkill1[0]->ActiveSelf());
    EXPECT_TRUE(manager->_listButtonSkill1[1]->ActiveSelf());
    EXPECT_FALSE(manager->_listButtonSkill1[2]->ActiveSelf());
    EXPECT_TRUE(manager->_listButtonSkill1[3]->ActiveSelf());
    const auto placeOf = [](const engine::GameObject& object) {
        return object.GetComponent<engine::RectTransform>()->AnchoredPosition();
    };
    EXPECT_EQ(placeOf(*manager->_listButtonSkill1[1]), placeOf(*manager->_listPositionSkill[2]));
    EXPECT_EQ(placeOf(*manager->_initPosition[1]), placeOf(*manager->_listPositionSkill[2]));
    EXPECT_EQ(placeOf(*manager->_listButtonSkill1[3]), placeOf(*manager->_listPositionSkill[0]));
    // ReadySkillAt looks the other way, from place to skill. Place 1 is named only by skill 2,
    // whose state is -1, so it gives -1.
    EXPECT_EQ(manager->ReadySkillAt(2), 1);
    EXPECT_EQ(manager->ReadySkillAt(1), -1);
    // Place 2's key fires skill 1; while its cooldown runs the place takes no press.
    EXPECT_TRUE(manager->PressSkillPlace(2));
    Step();
    EXPECT_TRUE(OverlayShown(1));
    EXPECT_EQ(manager->ReadySkillAt(2), -1);
    // Waits out skill 1's own cooldown plus 0.2 s, or 12 frames, so the end is not tested on its
    // edge.
    StepSeconds(skill->timeCountdown[1] + 0.2f);
    EXPECT_FALSE(OverlayShown(1));
    EXPECT_EQ(manager->ReadySkillAt(2), 1);
}

// Opens the yard with heroes who get no skill bar. The parameter is the hero id, and the inherited
// skill pointer is not used.
class HeroWithoutSkills : public SkillYardTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeroWithoutSkills, GetsNoBarEvenWithASavedLoadout) {
    const int id = GetParam();
    // The loadout is stored under this hero's own key, so the bar stays hidden because of the hero
    // and not for want of saved data.
    Open(id, [id](engine::World&) {
        engine::PlayerPrefs::SetString(
            game::SkillLoadoutKey(id),
            R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":1}]})");
    });
    for (const auto* list :
         {&manager->_listButtonSkill1, &manager->_listButtonSkill2, &manager->_listButtonSkill3}) {
        for (const auto& button : *list) {
            EXPECT_FALSE(button->ActiveSelf());
        }
    }
    EXPECT_EQ(manager->ReadySkillAt(0), -1);
}

INSTANTIATE_TEST_SUITE_P(RicoAndMara, HeroWithoutSkills, ::testing::Values(2, 3));

// The parameter is the text found in the store in place of a good loadout.
class DamagedLoadout : public SkillYardTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedLoadout, GivesWayToTheDefaultWithOneLogLine) {
    const char* text = GetParam();
    // Created before Open, since the line is logged while the yard opens.
    testing_support::LogCapture log;
    Open(0, [text](engine::World&) { engine::PlayerPrefs::SetString(game::SkillLoadoutKey(0), text); });
    int lines = 0;
    for (const std::string& line : log.Lines()) {
        lines += line.find("skill loadout") != std::string::npos ? 1 : 0;
    }
    // Exactly one: none would hide the damage, and two would mean the text was refused twice.
    EXPECT_EQ(lines, 1);
    for (const auto& button : manager->_listButtonSkill1) {
        EXPECT_TRUE(button->ActiveSelf());
    }
    // The default must also have replaced the damaged text in the store, matching what the manager
    // holds.
    EXPECT_EQ(engine::PlayerPrefs::GetString(game::SkillLoadoutKey(0)), manager->_listSkillState);
}

// In turn: text that is no JSON, a state given as a string, two entries instead of four, and four
// entries of which one has position 9.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedLoadout,
    ::testing::Values(
        "not json", R"({"listSkillStates":[{"state":"1","position":0}]})",
        R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":1}]})",
        R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":1},{"state":1,"position":9},{"state":1,"position":3}]})"));

} // namespace
