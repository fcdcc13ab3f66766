/*
 * Checks the physics world's two queries, the box overlap and the raycast. A test builds objects
 * through the fixture, asks a query with a layer mask, and compares the colliders, distances and
 * normals with values worked out from the geometry. Several tests change the scene and ask again,
 * with no step in between in most cases, because a query must answer for the scene as it is now.
 * Angles, gaps and layers are chosen so that a query using bounding boxes, old positions or the
 * wrong mask would give a different result.
 */
#include "physics_fixture.h"

#include <functional>
#include <limits>
#include <ostream>

using engine::Collider;
using engine::Vec3;

namespace {

// Selects which collider the overlap test puts on its target.
enum class Shape { Capsule, Sphere, Box };

// `half` holds half extents, so the query box reaches that far from `centre` on both sides. The
// stream operator lets GoogleTest print a failing case by its name.
struct OverlapCase {
    const char* name;
    Shape target;
    Vec3 centre;
    Vec3 half;
    bool found;
    friend std::ostream& operator<<(std::ostream& out, const OverlapCase& c) { return out << c.name; }
};

class OverlapBoxTest : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

// Each target sits at the origin: capsule radius 0.5 and height 2 standing on its feet (y 0 to 2),
// sphere radius 0.5 at (0, 1, 0), box 1 × 2 × 1 from y 0 to 2.
TEST_P(OverlapBoxTest, IsExactAgainstTheRealShape) {
    engine::GameObject* target = Object("Target", {0, 0, 0}, "Enemy");
    switch (GetParam().target) {
    case Shape::Capsule: {
        auto* capsule = target->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2);
        capsule->SetCenter({0, 1, 0});
        break;
    }
    case Shape::Sphere: {
        auto* sphere = target->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.5f);
        sphere->SetCenter({0, 1, 0});
        break;
    }
    case Shape::Box: {
        auto* box = target->AddComponent<engine::BoxCollider>();
        box->SetSize({1, 2, 1});
        box->SetCenter({0, 1, 0});
        break;
    }
    }
    // Kinematic, so gravity does not move the target from the place the cases are calculated for.
    target->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    // A mask has one bit per layer number; here only the target's layer is asked for.
    const auto found = physics->OverlapBox(GetParam().centre, GetParam().half, 1u << Layer("Enemy"));
    EXPECT_EQ(found.size(), GetParam().found ? 1u : 0u);
}

// For CapsuleBesideCap the box's nearest corner is (0.45, 1.85), and the cap's centre is (0, 1.5):
// the distance is about 0.57, more than the radius 0.5. For SphereInCorner the nearest corner is
// 0.35 away on each axis, about 0.61 in all. The attack box 0.9 away begins at 0.9 - 0.45 = 0.45,
// inside the radius; at 0.97 it begins at 0.52 and misses.
INSTANTIATE_TEST_SUITE_P(
    PhysicsShapes, OverlapBoxTest,
    ::testing::Values(
        // Side faces: 1 cm short finds nothing, 1 cm in finds the target.
        OverlapCase{
            "CapsuleShortOfSide", Shape::Capsule, {0, 1, 0.5f + 0.2f + 0.01f}, {0.2f, 0.2f, 0.2f}, false},
        OverlapCase{"CapsuleIntoSide", Shape::Capsule, {0, 1, 0.5f + 0.2f - 0.01f}, {0.2f, 0.2f, 0.2f}, true},
        // Inside the capsule's bounding box, beside its rounded top: no overlap with the shape.
        OverlapCase{"CapsuleBesideCap", Shape::Capsule, {0.55f, 1.95f, 0}, {0.1f, 0.1f, 0.1f}, false},
        OverlapCase{"CapsuleOnCap", Shape::Capsule, {0, 2.05f, 0}, {0.1f, 0.1f, 0.1f}, true},
        OverlapCase{"CapsuleContainsBox", Shape::Capsule, {0, 1, 0}, {0.05f, 0.05f, 0.05f}, true},
        OverlapCase{"BoxContainsCapsule", Shape::Capsule, {0, 1, 0}, {3, 3, 3}, true},
        OverlapCase{"SphereInCorner", Shape::Sphere, {0.45f, 1.45f, 0.45f}, {0.1f, 0.1f, 0.1f}, false},
        OverlapCase{"SphereTouched", Shape::Sphere, {0.55f, 1, 0}, {0.1f, 0.1f, 0.1f}, true},
        OverlapCase{"BoxShortOfFace", Shape::Box, {0.62f, 1, 0}, {0.1f, 0.1f, 0.1f}, false},
        OverlapCase{"BoxIntoFace", Shape::Box, {0.58f, 1, 0}, {0.1f, 0.1f, 0.1f}, true},
        // The attack box of the game: thin along the level, tall and deep.
        OverlapCase{"HitBoxInFront", Shape::Capsule, {0, 1, 0.9f}, {1.5f, 0.5f, 0.45f}, true},
        OverlapCase{"HitBoxTooFar", Shape::Capsule, {0, 1, 0.97f}, {1.5f, 0.5f, 0.45f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, OverlapBoxListsEveryColliderInCreationOrderAndHonoursTheMask) {
    std::vector<engine::GameObject*> created;
    // Not sorted, so results in order of position would differ from the order of creation.
    std::vector<float> xs{3, -2, 0, 1, -1};
    for (size_t i = 0; i < xs.size(); ++i) {
        // The third box goes on another layer, and so drops out under the mask and comes back when
        // all layers are asked for.
        created.push_back(StaticBox("Box" + std::to_string(i), {xs[i], 0, 0}, {0.5f, 0.5f, 0.5f},
                                    i == 2 ? "Player" : "DestroyableObject"));
    }
    const uint32_t mask = 1u << Layer("DestroyableObject");
    const auto found = physics->OverlapBox({0, 0, 0}, {5, 1, 1}, mask);
    // Must stop here on a wrong count, because the loop below indexes the expected list by the
    // size of the found one.
    ASSERT_EQ(found.size(), 4u);
    std::vector<engine::GameObject*> expected{created[0], created[1], created[3], created[4]};
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(&found[i]->gameObject(), expected[i]) << i;
    }
    // Asking twice must give the same colliders in the same order.
    EXPECT_EQ(physics->OverlapBox({0, 0, 0}, {5, 1, 1}, mask), found);
    EXPECT_EQ(physics->OverlapBox({0, 0, 0}, {5, 1, 1}, engine::AllLayers).size(), 5u);
    EXPECT_TRUE(physics->OverlapBox({0, 0, 0}, {5, 1, 1}, 0).empty());
}

TEST_F(PhysicsTest, OverlapBoxFindsTriggersAndEachColliderOfACompoundBody) {
    engine::GameObject* crate = Object("Crate", {0, 0, 0}, "DestroyableObject");
    auto* left = crate->AddComponent<engine::BoxCollider>();
    left->SetCenter({0, 0, -1});
    auto* right = crate->AddComponent<engine::BoxCollider>();
    right->SetCenter({0, 0, 1});
    auto* sensor = crate->AddComponent<engine::SphereCollider>();
    // A trigger is still reported by the overlap query, with no extra argument needed.
    sensor->SetIsTrigger(true);
    sensor->SetCenter({0, 3, 0});
    crate->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);

    // Comparing whole vectors shows that the one collider touched is returned, not its siblings on
    // the same body.
    EXPECT_EQ(physics->OverlapBox({0, 0, 1}, {0.1f, 0.1f, 0.1f}), std::vector<Collider*>{right});
    EXPECT_EQ(physics->OverlapBox({0, 0, -1}, {0.1f, 0.1f, 0.1f}), std::vector<Collider*>{left});
    EXPECT_EQ(physics->OverlapBox({0, 3, 0}, {0.1f, 0.1f, 0.1f}), std::vector<Collider*>{sensor});
    EXPECT_TRUE(physics->OverlapBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}).empty())
        << "the gap between the two boxes";
}

// For a case without a hit, the distance and normal are placeholders that the test does not read.
struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    const char* mask;   // a layer name, or "" for every layer
    const char* target; // expected object name, or "" for no hit
    float distance;
    Vec3 normal;
    friend std::ostream& operator<<(std::ostream& out, const RayCase& c) { return out << c.name; }
};

class RaycastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, ReportsDistancePointNormalAndCollider) {
    Floor();
    // Kinematic, so the ball stays at height 2 where the rays expect it.
    Sphere("Ball", {0, 2, 3}, 0.5f, "Enemy")->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    engine::GameObject* wall = StaticBox("Wall", {0, 1, -5}, {2, 2, 2}, "Environment");
    // Turned by 45 degrees about the vertical, the wall points an edge at the rays. A test against
    // its unrotated box would give another distance and normal.
    wall->transform().SetRotation(engine::QuatAngleAxis(45, {0, 1, 0}));

    const RayCase& c = GetParam();
    const uint32_t mask = std::string(c.mask).empty() ? engine::AllLayers : 1u << Layer(c.mask);
    const auto hit = physics->Raycast(c.origin, c.direction, c.maxDistance, mask);
    if (std::string(c.target).empty()) {
        EXPECT_FALSE(hit.has_value()) << hit->collider->gameObject().Name();
        // There is no hit to look into, so the checks below must not run.
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().Name(), c.target);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The point must lie at the distance along the normalised direction. This makes distances
    // world units even for the case whose direction is 7 long.
    EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0, 1e-3f);
    // The dot product of two unit vectors is 1 only when they point the same way; the tolerance
    // also covers the rounded 0.7071.
    EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c.normal)), 1.0f, 1e-3f);
}

// The 45° wall's corner nearest the rays is this far from its centre; beside the corner the face slopes 1:1.
const float Diagonal = std::sqrt(2.0f);

INSTANTIATE_TEST_SUITE_P(
    PhysicsRays, RaycastTest,
    ::testing::Values(
        // The fighter's ground ray: from 0.2 above the feet, straight down, environment only.
        RayCase{"GroundRay", {1, 0.2f, 0}, {0, -1, 0}, 10, "Environment", "Floor", 0.2f, {0, 1, 0}},
        RayCase{"UnnormalisedDirection", {1, 3, 0}, {0, -7, 0}, 10, "", "Floor", 3, {0, 1, 0}},
        RayCase{"TooShort", {1, 3, 0}, {0, -1, 0}, 2.9f, "", "", 0, {}},
        RayCase{"SphereFromSide", {0, 2, 0}, {0, 0, 1}, 10, "", "Ball", 2.5f, {0, 0, -1}},
        RayCase{"MaskSkipsSphere", {0, 2, 0}, {0, 0, 1}, 10, "Environment", "", 0, {}},
        RayCase{"SphereAbovePassesToFloor", {0, 4, 3}, {0, -1, 0}, 10, "Environment", "Floor", 4, {0, 1, 0}},
        RayCase{"RotatedWallFace",
                {0.3f, 1, 0},
                {0, 0, -1},
                10,
                "",
                "Wall",
                5 - (Diagonal - 0.3f),
                {0.7071f, 0, 0.7071f}},
        RayCase{"Upwards", {1, 0.5f, 0}, {0, 1, 0}, 10, "", "", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, QueriesSeeObjectsMovedSinceTheLastStep) {
    engine::GameObject* crate = StaticBox("Crate", {0, 0, 0}, {1, 1, 1}, "DestroyableObject");
    // Lets the crate take part in a step at its old place, so that the move after it is news to
    // the physics.
    Tick();
    crate->transform().SetPosition({10, 0, 0});
    EXPECT_TRUE(physics->OverlapBox({0, 0, 0}, {0.2f, 0.2f, 0.2f}).empty());
    EXPECT_EQ(physics->OverlapBox({10, 0, 0}, {0.2f, 0.2f, 0.2f}).size(), 1u);
    const auto hit = physics->Raycast({10, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    // From height 5 down to the crate's top at 0.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

// The same ray asked again after each kind of change finds what is there now, not what was there.
TEST_F(PhysicsTest, ARayAskedAgainSeesEveryChangeOfWhatItCanHit) {
    // `make` alters the scene after the first ray has been answered, and `distance` is what the
    // second ray must then report.
    struct Change {
        const char* name;
        std::function<void(engine::GameObject& floor)> make;
        float distance; // of the second answer; negative: nothing hit
    };
    const std::vector<Change> changes = {
        {"nothing", [](engine::GameObject&) {}, 5},
        {"the floor moved",
         [](engine::GameObject& floor) {
             // The floor is 1 thick, so with its centre at 1.5 its top is at 2, and the ray from 5
             // travels 3.
             floor.transform().SetPosition({0, 1.5f, 0});
         },
         3},
        {"the floor scaled",
         [](engine::GameObject& floor) {
             // Scaling leaves the centre at -0.5 and makes the half thickness 1.5, which puts the
             // top at 1 and the distance at 4.
             floor.transform().SetLocalScale({1, 3, 1});
         },
         4},
        {"the floor's collider gone",
         [this](engine::GameObject& floor) { world.Destroy(floor.GetComponent<engine::BoxCollider>()); }, -1},
        {"the floor on another layer", [](engine::GameObject& floor) { floor.SetLayer(Layer("Player")); },
         -1},
        {"a crate put on the floor",
         [this](engine::GameObject&) {
             // The crate must be on the layer the ray asks for, or the floor below it would be
             // reported at 5.
             StaticBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
         },
         4},
        {"a crate fallen onto the floor",
         [this](engine::GameObject&) {
             // The added body is not kinematic, so the crate falls; 60 ticks give it time to land
             // with its top near 1.
             StaticBox("Crate", {0, 3.5f, 0}, {1, 1, 1})->AddComponent<engine::Rigidbody>();
             Tick(60);
         },
         4},
    };
    const uint32_t floorMask = 1u << Layer("Environment");
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        engine::GameObject* floor = Floor();
        Tick();
        // Asking once before the change matters: an answer or a scene kept from this call would
        // show up as a wrong second answer.
        const auto first = physics->Raycast({0, 5, 0}, {0, -1, 0}, 10, floorMask);
        ASSERT_TRUE(first.has_value());
        EXPECT_NEAR(first->distance, 5, 1e-3f);
        change.make(*floor);
        const auto again = physics->Raycast({0, 5, 0}, {0, -1, 0}, 10, floorMask);
        if (change.distance < 0) {
            EXPECT_FALSE(again.has_value());
        } else {
            ASSERT_TRUE(again.has_value());
            // Looser than for the first ray, since a crate that has fallen comes to rest only
            // approximately at its ideal height.
            EXPECT_NEAR(again->distance, change.distance, 0.05f);
        }
        // Clears the scene so that the next change starts with its own floor alone, not with
        // crates or a moved floor from this one.
        for (engine::GameObject* object : world.Roots()) {
            world.Destroy(object);
        }
        Tick();
    }
}

TEST_F(PhysicsTest, BadQueryArgumentsFindNothing) {
    Floor();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A direction of zero length cannot be normalised, so the answer is no hit; a negative length
    // and a NaN origin end the same way.
    EXPECT_FALSE(physics->Raycast({0, 1, 0}, {0, 0, 0}, 10).has_value());
    EXPECT_FALSE(physics->Raycast({0, 1, 0}, {0, -1, 0}, -1).has_value());
    EXPECT_FALSE(physics->Raycast({nan, 1, 0}, {0, -1, 0}, 10).has_value());
    EXPECT_TRUE(physics->OverlapBox({0, nan, 0}, {1, 1, 1}).empty());
    // The signs are dropped, so the box reaches from -1 to 1 and touches the floor.
    EXPECT_EQ(physics->OverlapBox({0, 0, 0}, {-1, -1, -1}).size(), 1u) << "negative extents count by size";
}

// The static functions take no world, so they have to find the floor the fixture has just built.
TEST_F(PhysicsTest, StaticHelpersUseTheCurrentWorld) {
    Floor();
    const auto hit =
        engine::Physics::Raycast({0, 1, 0}, {0, -1, 0}, 5, engine::Layers::GetMask({"Environment"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 1.0f, 1e-3f);
    // The thin box lies wholly within the floor's thickness, at the height of its centre.
    EXPECT_EQ(engine::Physics::OverlapBox({0, -0.5f, 0}, {1, 0.1f, 1}).size(), 1u);
}

} // namespace
