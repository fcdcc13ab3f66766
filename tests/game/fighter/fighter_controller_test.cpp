// The fighters' animation controller: the state flow the fight code relies on (a combo's next blow and a
// second hit restart their states, a lying fighter stays down, the dead stay dead, air attacks land).

#include "fighter_fixture.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/resources/resources.h"

namespace fighter_test {
namespace {

class FighterController : public FighterTest {
protected:
    // A hero that is never started: only its controller runs. A new one replaces the last.
    engine::Animator* Figure() {
        if (_figure) {
            world->Destroy(_figure.Get());
            world.Step();
        }
        game::CharacterControl* fighter = Spawn("Fighters/Strand", engine::Vec3(0));
        _figure = fighter != nullptr ? &fighter->gameObject() : nullptr;
        if (fighter == nullptr || !fighter->_animator) {
            ADD_FAILURE() << "no fighter";
            return nullptr;
        }
        world.Step(5);
        return fighter->_animator.Get();
    }

    static const engine::AnimationClip* Clip(const std::string& name) {
        return engine::Resources::Load<engine::AnimationClip>("Anim/Clips/" + name);
    }

    static void Play(engine::Animator& animator, const std::string& slot, const std::string& clip) {
        animator.SetOverrideClip(slot, Clip(clip));
        animator.SetTrigger(slot);
    }

    static int Frames(const std::string& clip) { return static_cast<int>(Clip(clip)->Length() * 60) + 1; }

    engine::Ref<engine::GameObject> _figure;
};

TEST_F(FighterController, ANextBlowAndASecondHitRestartTheirStates) {
    engine::Animator* animator = Figure();
    ASSERT_NE(animator, nullptr);
    for (const auto& [slot, first, second] : {std::tuple{"Attack", "PunchJabL", "PunchCrossR"},
                                              std::tuple{"Reaction", "HitFaceWeakL", "HitBodyWeakL"}}) {
        Play(*animator, slot, first);
        world.Step(8);
        ASSERT_EQ(animator->CurrentStateName(), slot);
        EXPECT_GT(animator->NormalizedTime(), 0.2);
        Play(*animator, slot, second);
        world.Step();
        EXPECT_EQ(animator->CurrentStateName(), slot);
        EXPECT_LT(animator->NormalizedTime(), 0.1) << slot << " starts again";
        EXPECT_FALSE(animator->IsTriggerSet(slot));
        EXPECT_EQ(animator->GetClip(slot), Clip(second));
        world.Step(Frames(second) + 10);
        EXPECT_EQ(animator->CurrentStateName(), "Locomotion");
    }
}

// A lying fighter struck on the floor stays down. A ground blow also calls the get-up 0.2 s later, while
// its reaction still plays: the fighter then gets up from the floor at the end of the reaction, without
// passing through the knocked-down state again (which would call the get-up a second time, long after the
// fighter stood up).
TEST_F(FighterController, AReactionOnTheFloorEndsLyingOrGettingUp) {
    struct Case {
        bool lying;
        bool standUpCalled;
        const char* clip;
        const char* after;
    };
    for (const Case& c :
         {Case{true, false, "HitGround", "KnockedDown"}, Case{true, true, "HitGround", "StandingUp"},
          Case{false, false, "HitFaceWeakL", "Locomotion"}}) {
        engine::Animator* animator = Figure();
        ASSERT_NE(animator, nullptr);
        animator->SetBool("KnockingDown", c.lying);
        Play(*animator, "Reaction", c.clip);
        world.Step(3);
        ASSERT_EQ(animator->CurrentStateName(), "Reaction");
        world.Step(9);
        animator->SetBool("StandUp", c.standUpCalled);
        world.Step(Frames(c.clip) - 10);
        EXPECT_EQ(animator->CurrentStateName(), c.after)
            << c.clip << (c.standUpCalled ? " with the get-up" : "");
    }
}

TEST_F(FighterController, TheKnockedFlightLastsAMomentBeforeTheLanding) {
    engine::Animator* animator = Figure();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->GetBool("Col2Ground")); // the blow lands while the feet still touch the floor
    animator->SetTrigger("KnockDown");
    world.Step(4);
    EXPECT_EQ(animator->CurrentStateName(), "KnockingDown");
    world.Step(8);
    EXPECT_EQ(animator->CurrentStateName(), "KnockedDown");
}

TEST_F(FighterController, AnAirAttackLandsOrFallsOn) {
    for (const bool lands : {true, false}) {
        engine::Animator* animator = Figure();
        ASSERT_NE(animator, nullptr);
        animator->SetBool("Col2Ground", false);
        animator->SetBool("JumpAttacking", true);
        Play(*animator, "Attack", "PunchJump");
        world.Step(4);
        ASSERT_EQ(animator->CurrentStateName(), "JumpAttack");
        if (lands) {
            animator->SetBool("Col2Ground", true);
            world.Step();
            EXPECT_EQ(animator->CurrentStateName(), "Land");
        } else {
            world.Step(Frames("PunchJump"));
            EXPECT_EQ(animator->CurrentStateName(), "Airborne");
        }
    }
}

TEST_F(FighterController, TheDeadStayInTheirDeathPose) {
    engine::Animator* animator = Figure();
    ASSERT_NE(animator, nullptr);
    animator->SetBool("Death", true);
    Play(*animator, "Die", "DieStand");
    world.Step(5);
    ASSERT_EQ(animator->CurrentStateName(), "Die");
    for (const char* trigger : {"Reaction", "Attack", "KnockDown", "Lift", "PowerUp", "Is_Skill"}) {
        animator->SetTrigger(trigger);
        world.Step(3);
        EXPECT_EQ(animator->CurrentStateName(), "Die") << trigger;
        animator->ResetTrigger(trigger);
    }
    world.Step(Frames("DieStand") + 30);
    EXPECT_EQ(animator->CurrentStateName(), "Die");
}

} // namespace
} // namespace fighter_test
