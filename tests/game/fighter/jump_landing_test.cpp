/*
 * Tests how a fighter leaves the ground and comes back to it: jumping, walking off a ledge,
 * landing in different states, and the shadow that follows along. The tests place a lone fighter
 * by hand, often force its state, play a number of frames and read back its state, height and
 * animator flags. Frames are a sixtieth of a second, so the frame counts are time limits as well.
 * Where a test runs several cases, it either resets the fighter or destroys it and plays a frame
 * before the next one.
 */
#include "fighter_fixture.h"

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>

namespace fighter_test {
namespace {

using game::AnimStates;
using game::CharacterControl;

class JumpAndLanding : public FighterTest {
protected:
    // Spawns and activates a fighter, then plays ten frames. A failed spawn is passed on as null,
    // which is why each test asserts the result first.
    CharacterControl* Hero(const engine::Vec3& at = engine::Vec3(0)) {
        CharacterControl* fighter = Spawn("Fighters/Strand", at);
        if (fighter != nullptr) {
            Activate(*fighter);
            world.Step(10);
        }
        return fighter;
    }
};

// The measured distance is the height plus 0.2: 0.3 gives 0.5 and is accepted, 0.4 gives 0.6 and
// is refused. The last case, back on the floor, shows that a refusal doesn't block later jumps.
TEST_F(JumpAndLanding, AJumpIsAcceptedAtGroundDistanceHalfAndRefusedAboveIt) {
    CharacterControl* fighter = Hero();
    ASSERT_NE(fighter, nullptr);
    EXPECT_NEAR(fighter->DistanceToGround(), 0.2f, 0.02f); // standing on the floor
    struct Case {
        float height; // of the feet above the floor; the ray starts 0.2 higher
        bool accepted;
    };
    for (const Case& c : {Case{0.3f, true}, Case{0.4f, false}, Case{0.0f, true}}) {
        // Clears the flag an accepted case has set, since otherwise the refused one would still
        // find it true. No frame is played in the loop, so the fighter doesn't fall from the
        // height it was given.
        fighter->SetAnimBool("Jump", false);
        fighter->_state = AnimStates::IDLE;
        fighter->transform().SetPosition(engine::Vec3(0, c.height, 0));
        fighter->Jump();
        EXPECT_NEAR(fighter->DistanceToGround(), c.height + 0.2f, 1e-3f);
        EXPECT_EQ(AnimBool(*fighter, "Jump"), c.accepted) << "distance " << c.height + 0.2f;
    }
}

TEST_F(JumpAndLanding, AJumpWhileCarryingDoesNotJump) {
    CharacterControl* fighter = Hero();
    ASSERT_NE(fighter, nullptr);
    // Standing on the floor, the fighter could otherwise jump, so the refusal comes from carrying
    // alone.
    fighter->_lifting = true;
    fighter->Jump();
    EXPECT_FALSE(AnimBool(*fighter, "Jump"));
}

// _jumpForce 4 with the template's mass and drag: about a body height's hop that is over in about a second.
TEST_F(JumpAndLanding, AJumpRisesOneToTwoMetresAndLandsWithinASecond) {
    CharacterControl* fighter = Hero();
    ASSERT_NE(fighter, nullptr);
    const float startY = fighter->transform().Position().y;
    fighter->Jump();
    float apex = startY;
    int airborneFrames = 0;
    // The state may not be JUMP yet in the first frames. Only after it has been seen does another
    // state count as the end of the jump; the loop gives up after 120 frames, or 2 s.
    bool sawJump = false;
    for (int frame = 0; frame < 120; ++frame) {
        world.Step();
        apex = std::max(apex, fighter->transform().Position().y);
        if (fighter->_state == AnimStates::JUMP) {
            sawJump = true;
            ++airborneFrames;
        } else if (sawJump) {
            break;
        }
    }
    ASSERT_TRUE(sawJump);
    EXPECT_GT(apex - startY, 1.0f);
    EXPECT_LT(apex - startY, 2.0f);
    EXPECT_LE(airborneFrames, 66); // lands and is IDLE again within 1.1 s
    // At least two thirds of a second in the air, so a jump cut short also fails.
    EXPECT_GE(airborneFrames, 40);
    EXPECT_EQ(fighter->_state, AnimStates::IDLE);
    EXPECT_TRUE(AnimBool(*fighter, "Col2Ground"));
}

// The ledge reaches from z = -7 to -3 with its top at ledgeHeight, and the fighter starts at -3.5,
// half a metre from the edge. A drop of 1.5 must give AIR and one of 0.6 must not; an attacking
// fighter keeps ATTACK even over the 1.5 drop.
TEST_F(JumpAndLanding, WalkingOffALedgeGivesAirOnlyWhenTheFloorIsMoreThanOneBelow) {
    struct Case {
        float ledgeHeight;
        AnimStates state;
        bool becomesAir;
    };
    for (const Case& c : {Case{1.5f, AnimStates::IDLE, true}, Case{0.6f, AnimStates::IDLE, false},
                          Case{1.5f, AnimStates::ATTACK, false}}) {
        engine::GameObject* ledge =
            AddBlock("Ledge", engine::Vec3(0, c.ledgeHeight / 2, -5), engine::Vec3(10, c.ledgeHeight, 4));
        world.Step();
        CharacterControl* fighter = Hero(engine::Vec3(0, c.ledgeHeight, -3.5f));
        ASSERT_NE(fighter, nullptr);
        bool sawAir = false;
        for (int frame = 0; frame < 90; ++frame) {
            if (c.state == AnimStates::IDLE) {
                fighter->Movement(engine::Vec3(0, 0, 1));
            } else {
                // An attacking fighter cannot walk; it is carried over the edge.
                fighter->_state = c.state;
                // At 0.04 a frame the edge is passed in the 13th frame, and 90 frames carry the
                // fighter about 3.6 m.
                fighter->transform().Translate(engine::Vec3(0, 0, 0.04f));
            }
            world.Step();
            // Remembers AIR once seen, because the fighter has landed again by the end of the
            // loop.
            sawAir = sawAir || fighter->_state == AnimStates::AIR;
            if (c.state != AnimStates::IDLE) {
                EXPECT_EQ(fighter->_state, c.state);
            }
        }
        // Proves that the fighter did leave the ledge; without this, a case expecting no AIR would
        // also pass for one that never reached the edge.
        EXPECT_LT(fighter->transform().Position().y, 0.05f) << "it reached the floor";
        EXPECT_EQ(sawAir, c.becomesAir) << "ledge " << c.ledgeHeight;
        world->Destroy(&fighter->gameObject());
        // The next case builds its ledge in the same place with another height, so this one has to
        // go first.
        world->Destroy(ledge);
        world.Step();
    }
}

TEST_F(JumpAndLanding, LandingDependsOnTheState) {
    // The flags start opposite to what a landing sets: Col2Ground false and JumpAttacking true. A
    // landing that counts flips both, as for ATTACK, while HIT, DEFENCE and DEATH leave both
    // alone. Only KNOCKINGDOWN also changes the state, to KNOCKDOWN, and clears _iamGrabbed.
    struct Case {
        AnimStates state;
        bool setsCol2Ground;
        AnimStates after;
    };
    using enum AnimStates;
    const Case cases[] = {{JUMP, true, JUMP},
                          {AIR, true, AIR},
                          {ATTACK, true, ATTACK},
                          {JUMPATTACK, true, JUMPATTACK},
                          {KNOCKINGDOWN, true, KNOCKDOWN},
                          {HIT, false, HIT},
                          {DEFENCE, false, DEFENCE},
                          {DEATH, false, DEATH}};
    for (const Case& c : cases) {
        CharacterControl* fighter = Hero(engine::Vec3(0, 0.6f, 0));
        ASSERT_NE(fighter, nullptr);
        // Lift it and let it drop from rest in the given state.
        fighter->transform().SetPosition(engine::Vec3(0, 0.6f, 0));
        // The fighter has been falling since it was spawned, so its speed is cleared along with
        // putting it back at 0.6.
        fighter->_myRigidbody->SetVelocity(engine::Vec3(0));
        world.Step();
        fighter->_state = c.state;
        fighter->_iamGrabbed = true;
        fighter->SetAnimBool("Col2Ground", false);
        fighter->SetAnimBool("JumpAttacking", true);
        // Two thirds of a second, enough for the drop of 0.6 to end on the floor.
        world.Step(40);
        EXPECT_EQ(AnimBool(*fighter, "Col2Ground"), c.setsCol2Ground) << static_cast<int>(c.state);
        EXPECT_EQ(AnimBool(*fighter, "JumpAttacking"), !c.setsCol2Ground) << static_cast<int>(c.state);
        EXPECT_EQ(fighter->_state, c.after) << static_cast<int>(c.state);
        EXPECT_EQ(fighter->_iamGrabbed, c.state != KNOCKINGDOWN) << static_cast<int>(c.state);
        world->Destroy(&fighter->gameObject());
        world.Step();
    }
}

} // namespace
} // namespace fighter_test

namespace fighter_test {
namespace {

// A jump asked for and then refused when the jump state starts (the fighter was hit in between) must
// not linger and fire later.
TEST_F(JumpAndLanding, ARefusedJumpIsForgottenNotDeferred) {
    CharacterControl* fighter = Hero();
    ASSERT_NE(fighter, nullptr);
    fighter->Jump();
    // Set before any frame is played, so the jump has been asked for but its state hasn't started
    // yet.
    fighter->_state = AnimStates::HIT;
    float highest = fighter->transform().Position().y;
    // Watches for 1.5 s, longer than a whole jump takes, so a jump that fires late would show in
    // the highest point.
    for (int frame = 0; frame < 90; ++frame) {
        world.Step();
        highest = std::max(highest, fighter->transform().Position().y);
    }
    EXPECT_FALSE(AnimBool(*fighter, "Jump"));
    EXPECT_LT(highest, 0.1f) << "the fighter never left the floor";
}

TEST_F(JumpAndLanding, TheShadowFollowsAStandingFighterAndGoesWithIt) {
    CharacterControl* fighter = Hero(engine::Vec3(0, 0, -2));
    ASSERT_NE(fighter, nullptr);
    // These references turn false once their object is destroyed, which the end of the test relies
    // on; plain pointers couldn't show it.
    engine::Ref<engine::GameObject> shadow = fighter->_ShadowTransform;
    engine::Ref<engine::GameObject> dust = fighter->DustEffectLand;
    ASSERT_TRUE(shadow && dust);
    for (float z : {3.0f, -1.5f}) {
        // The fighter is moved by hand, forwards and then back, and the shadow has two frames to
        // catch up.
        fighter->transform().SetPosition(engine::Vec3(0, 0, z));
        world.Step(2);
        EXPECT_NEAR(shadow->transform().Position().z, z, 1e-3f);
        EXPECT_NEAR(shadow->transform().Position().y, fighter->_yoffset, 1e-3f)
            << "on the floor, lifted a little";
    }
    world->Destroy(&fighter->gameObject());
    world.Step();
    EXPECT_FALSE(shadow) << "the fighter's shadow and effects go with it";
    EXPECT_FALSE(dust);
}

} // namespace
} // namespace fighter_test
