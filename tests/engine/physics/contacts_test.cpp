/*
 * Checks when objects are told that they touch or part, and what each side is told. Log attaches a
 * recording component to an object, Tick runs fixed steps, and the recorded entries are compared
 * as whole lists, so an extra or repeated callback fails as surely as a missing one. The later
 * tests deactivate or destroy objects in mid-contact and query the physics world to see that
 * bodies leave and return.
 */
#include "physics_fixture.h"

using engine::Rigidbody;
using engine::Vec3;

namespace {

TEST_F(PhysicsTest, LandingBeginsAContactAndTakeOffEndsIt) {
    engine::GameObject* floor = Floor();
    ContactLog* floorLog = Log(floor);
    engine::GameObject* ball = Sphere("Ball", {0, 1.75f, 0}, 0.5f); // drops 1.25 m: lands at about 5 m/s
    ContactLog* ballLog = Log(ball);

    Tick(100); // lands, then rests for well over a second
    ASSERT_EQ(ballLog->Entries(), std::vector<std::string>{"Enter:Floor"}) << "resting must not flicker";
    EXPECT_EQ(floorLog->Entries(), std::vector<std::string>{"Enter:Ball"});
    // The bounds enclose the landing speed of about 4.95 m/s. The speed recorded has to be the one
    // before the impact, as after it the ball is nearly still.
    EXPECT_GT(ballLog->last.relativeSpeed, 4.0f);
    EXPECT_LT(ballLog->last.relativeSpeed, 6.0f);
    EXPECT_EQ(ballLog->last.gameObject, floor);
    EXPECT_EQ(ballLog->last.collider, floor->GetComponent<engine::Collider>());
    EXPECT_NEAR(ballLog->last.normal.y, 1.0f, 1e-3f) << "normal points from the other object to the receiver";
    // The same contact seen from the floor has the opposite normal.
    EXPECT_NEAR(floorLog->last.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(ballLog->last.point.y, 0.0f, 0.02f);

    ball->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    // At about 5 m/s, three steps lift the ball by more than 0.2 m, well clear of the floor.
    Tick(3);
    EXPECT_EQ(ballLog->Entries(), (std::vector<std::string>{"Enter:Floor", "Exit:Floor"}));
    EXPECT_EQ(floorLog->Entries(), (std::vector<std::string>{"Enter:Ball", "Exit:Ball"}));
}

TEST_F(PhysicsTest, ContactCallbacksComeAfterFixedUpdateInTheSameStep) {
    Floor();
    // The ball starts 0.05 m above the floor and needs about five steps to land, so FixedUpdate
    // has been recorded before the contact.
    engine::GameObject* ball = Sphere("Ball", {0, 0.55f, 0}, 0.5f);
    std::vector<std::string> journal;
    Log(ball)->journal = &journal;
    Tick(10);
    const auto enter = std::find(journal.begin(), journal.end(), "Ball.Enter:Floor");
    ASSERT_NE(enter, journal.end());
    // Needed before looking at the entry in front of it, which would not exist if the contact came
    // first.
    ASSERT_NE(enter, journal.begin());
    EXPECT_EQ(*(enter - 1), "Ball.FixedUpdate");
}

TEST_F(PhysicsTest, TriggerReportsOverlapWithoutStoppingTheBody) {
    engine::GameObject* zone = StaticBox("Zone", {0, 2, 0}, {2, 1, 2}, "Default");
    zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    ContactLog* zoneLog = Log(zone);
    engine::GameObject* ball = Sphere("Ball", {0, 4, 0}, 0.3f);
    ContactLog* ballLog = Log(ball);

    // These 1.2 s are enough to fall about 7 m, from 4 to well below the zone, which spans 1.5 to
    // 2.5. There is no floor, so nothing else could stop the ball.
    Tick(60);
    EXPECT_LT(ball->transform().Position().y, 0.0f) << "a trigger pushes nothing";
    EXPECT_EQ(zoneLog->Entries(), (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
    EXPECT_EQ(ballLog->Entries(), (std::vector<std::string>{"TriggerEnter:Zone", "TriggerExit:Zone"}));
}

TEST_F(PhysicsTest, StaticAndKinematicObjectsDoNotReportTouchingEachOther) {
    engine::GameObject* floor = Floor();
    ContactLog* floorLog = Log(floor);
    // The crate's underside is exactly at the floor's surface, so the two do touch; the missing
    // report comes from neither being dynamic.
    engine::GameObject* crate = StaticBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, "DestroyableObject");
    crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    ContactLog* crateLog = Log(crate);
    Tick(20);
    EXPECT_TRUE(floorLog->Entries().empty());
    EXPECT_TRUE(crateLog->Entries().empty());
}

TEST_F(PhysicsTest, ObjectDeactivatedInACallbackGetsNoFurtherCallbacks) {
    Floor();
    engine::GameObject* ball = Sphere("Ball", {0, 1, 0}, 0.5f);
    ContactLog* first = Log(ball);
    // Two recorders on one object show the order of calls: the first switches the object off
    // before the second is reached.
    ContactLog* second = Log(ball);
    first->onEnter = [ball](const engine::Collision&) { ball->SetActive(false); };
    Tick(40);
    EXPECT_EQ(first->Entries(), std::vector<std::string>{"Enter:Floor"});
    EXPECT_TRUE(second->Entries().empty()) << "the object went inactive before its second component's turn";
}

TEST_F(PhysicsTest, DeactivationTakesBodiesOutAndReactivationPutsThemBack) {
    engine::GameObject* floor = Floor();
    engine::GameObject* ball = Sphere("Ball", {0, 0.5f, 0}, 0.5f);
    ContactLog* ballLog = Log(ball);
    ContactLog* floorLog = Log(floor);
    Tick(10);
    ASSERT_EQ(ballLog->Count("Enter:Floor"), 1);

    ball->SetActive(false);
    // Queried without a step in between, so deactivation must take the body out at once.
    EXPECT_TRUE(physics->OverlapBox({0, 0.5f, 0}, {0.1f, 0.1f, 0.1f}).empty());
    Tick(30);
    EXPECT_FLOAT_EQ(ball->transform().Position().y, 0.5f) << "an inactive body does not move";
    EXPECT_EQ(ballLog->Entries(), std::vector<std::string>{"Enter:Floor"})
        << "an inactive object hears nothing";
    EXPECT_EQ(floorLog->Entries(), (std::vector<std::string>{"Enter:Ball", "Exit:Ball"}))
        << "the floor learns that the ball left";

    ball->SetActive(true);
    // The return is immediate as well.
    EXPECT_EQ(physics->OverlapBox({0, 0.5f, 0}, {0.1f, 0.1f, 0.1f}).size(), 1u);
    Tick(5);
    // Two entries with no exit between them: the inactive ball was not told of its exit, and its
    // return begins a new contact.
    EXPECT_EQ(ballLog->Entries(), (std::vector<std::string>{"Enter:Floor", "Enter:Floor"}));

    // Taking the floor away lets the ball fall, and ends its contact.
    floor->SetActive(false);
    Tick(30);
    EXPECT_LT(ball->transform().Position().y, 0.0f);
    // The ball is told about the exit even though the floor is the object that went inactive.
    EXPECT_EQ(ballLog->Entries().back(), "Exit:Floor");
}

TEST_F(PhysicsTest, DestroyedObjectLeavesTheWorldAndItsPartnersAreTold) {
    engine::GameObject* floor = Floor();
    ContactLog* floorLog = Log(floor);
    engine::GameObject* ball = Sphere("Ball", {0, 0.5f, 0}, 0.5f);
    Log(ball);
    Tick(5);
    world.Destroy(ball);
    Tick(5);
    EXPECT_TRUE(physics->OverlapBox({0, 0.5f, 0}, {0.1f, 0.1f, 0.1f}).empty());
    // The ball was gone by the time its exit would have been told; the floor hears nothing about a
    // collider that no longer exists.
    EXPECT_EQ(floorLog->Count("Enter:Ball"), 1);
    // The pair must be dropped even though no exit was reported, or it would refer to a destroyed
    // collider.
    EXPECT_EQ(physics->ContactCount(), 0);
}

} // namespace
