/*
 * Checks the pose and position an animator leaves on a figure: root motion, layers with masks and
 * weights, mirroring, blend trees and cross-fades. Each test writes clips and a controller, makes
 * a figure, sets parameters, steps the clock and then reads bone or figure transforms. The bone
 * clips hold one constant rotation, so the result depends on how poses are mixed and not on the
 * moment of sampling. Parameter and weight changes are followed by a step before the bones are
 * read.
 */
#include "anim_fixture.h"
#include "support/case_names.h"

#include <sstream>

namespace anim_test {
namespace {

using engine::Quat;
using engine::QuatFromEuler;
using engine::Vec3;

// For unit quaternions the dot product is the cosine of half the angle between them, and the sign
// is dropped because q and -q are the same rotation. A tolerance of 1e-4 allows about 1.6 degrees
// of difference.
void ExpectRotation(const Quat& got, const Quat& expected, const char* what) {
    EXPECT_NEAR(std::fabs(glm::dot(got, expected)), 1.0f, 1e-4f)
        << what << ": got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z << ")";
}

class Poses : public AnimFixture {};

struct RootCase {
    const char* name;
    bool loop;
    // Degrees about y, given to the figure before it starts moving.
    float yaw;
    bool mirror;
    Vec3 expected; // after 119 frames of a 0.99 s clip that moves the root (0.5, 0, 1) over its length
};

class RootMotion : public AnimFixture, public testing::WithParamInterface<RootCase> {};

// The clip moves the root in the model's own axes, and the figure's rotation turns that movement
// before it is added to the position. With a yaw of 180, a step of (0.5, 0, 1) becomes (-0.5, 0,
// -1). Mirroring changes the sign of x alone, so the figure still walks forward.
TEST_P(RootMotion, AccumulatesIntoTheLocalPositionAlongTheModelsFacing) {
    const RootCase& c = GetParam();
    WriteClip("Anim/Step", 0.99f, c.loop,
              R"("rootMotion": {"x": [[0, 0], [0.99, 0.5]], "z": [[0, 0], [0.99, 1]]})");
    WriteController("Anim/Root",
                    R"({"kind": "AnimatorController", "parameters": [{"name": "Mirror", "type": "bool"}],
      "slots": [{"name": "Step", "clip": "Anim/Step"}],
      "layers": [{"name": "Base", "states": [{"name": "Step", "slot": "Step", "mirrorParameter": "Mirror"}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Root");
    figure->transform().SetLocalEulerAngles({0, c.yaw, 0});
    animator->SetBool("Mirror", c.mirror);
    t.Step(119);
    const Vec3 got = figure->transform().LocalPosition();
    EXPECT_NEAR(got.x, c.expected.x, 2e-3f) << c.name;
    EXPECT_NEAR(got.y, c.expected.y, 2e-3f) << c.name;
    EXPECT_NEAR(got.z, c.expected.z, 2e-3f) << c.name;
}

// 118 frames of advance (frame 0 enters) is 118/60 s = 1.98 loops of 0.99 s (frame 0 only enters).
constexpr float Loops = (118.0f / 60.0f) / 0.99f;
// Loops is about 1.987, so the looping rows expect z near 1.987 and x near 0.993. If the position
// were reset at the wrap instead of carried on, z would end near 0.987. The clip that ends stays
// at its last root key however long the test runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, RootMotion,
    testing::Values(RootCase{"loops keep adding", true, 0, false, {0.5f * Loops, 0, Loops}},
                    RootCase{"a clip that ends stops moving", false, 0, false, {0.5f, 0, 1}},
                    RootCase{"turned around, forward is -z", true, 180, false, {-0.5f * Loops, 0, -Loops}},
                    RootCase{"mirrored, sideways flips", true, 0, true, {-0.5f * Loops, 0, Loops}}),
    testing_support::NameOfCase());

// Both clips rotate ArmL and Spine, but the upper layer's mask lists ArmL and ArmR. That gives one
// bone that blends, one that is animated but masked out, and one that is in the mask but has no
// track.
TEST_F(Poses, UpperLayerBlendsOnlyTheMaskedBonesByItsWeight) {
    const Quat a = QuatFromEuler({90, 0, 0});
    const Quat b = QuatFromEuler({0, 90, 0});
    WriteClip("Anim/BaseA", 1, true,
              R"("bones": {"ArmL": )" + ConstantRotation(a) + R"(, "Spine": )" + ConstantRotation(a) + "}");
    WriteClip("Anim/UpperB", 1, true,
              R"("bones": {"ArmL": )" + ConstantRotation(b) + R"(, "Spine": )" + ConstantRotation(b) + "}");
    WriteController("Anim/Layers", R"({"kind": "AnimatorController", "skeleton": "Anim/Skeleton",
      "slots": [{"name": "Base", "clip": "Anim/BaseA"}, {"name": "Carry", "clip": "Anim/UpperB"}],
      "layers": [{"name": "Base", "states": [{"name": "Idle", "slot": "Base"}]},
                 {"name": "Carry", "weight": 0, "mask": ["ArmL", "ArmR"], "states": [{"name": "Hold", "slot": "Carry"}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Layers");
    t.Step(2);
    ExpectRotation(Bone("ArmL").LocalRotation(), a, "weight 0 leaves the base pose");

    const int carry = animator->GetLayerIndex("Carry");
    // Layers are numbered in the order of the layers array, so the second one is 1.
    ASSERT_EQ(carry, 1);
    animator->SetLayerWeight(carry, 0.5f);
    t.Step();
    // Halfway between the base and upper rotations along the shortest arc, with the base layer's
    // result as the starting point.
    ExpectRotation(Bone("ArmL").LocalRotation(), glm::slerp(a, b, 0.5f), "half weight");
    ExpectRotation(Bone("Spine").LocalRotation(), a, "outside the mask");

    animator->SetLayerWeight(carry, 1);
    t.Step();
    ExpectRotation(Bone("ArmL").LocalRotation(), b, "full weight");
    // Full weight does not invent a pose: the upper clip has no track for ArmR, so the bone keeps
    // what the layer below left there.
    ExpectRotation(Bone("ArmR").LocalRotation(), engine::QuatIdentity,
                   "masked but not animated: the base's rest");
    ExpectRotation(Bone("Spine").LocalRotation(), a, "outside the mask");
}

// Just the left arm is animated, which makes the swap visible: once mirrored, the right arm
// carries the motion and the left takes the right arm's unanimated pose.
TEST_F(Poses, MirroringSwapsSidesAndReflectsRotations) {
    const Quat q = QuatFromEuler({10, 30, 20});
    WriteClip("Anim/Wave", 1, true, R"("bones": {"ArmL": )" + ConstantRotation(q) + "}");
    WriteController("Anim/Mirror",
                    R"({"kind": "AnimatorController", "parameters": [{"name": "Mirror", "type": "bool"}],
      "slots": [{"name": "Wave", "clip": "Anim/Wave"}],
      "layers": [{"name": "Base", "states": [{"name": "Wave", "slot": "Wave", "mirrorParameter": "Mirror"}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Mirror");
    t.Step(2);
    ExpectRotation(Bone("ArmL").LocalRotation(), q, "plain");
    ExpectRotation(Bone("ArmR").LocalRotation(), engine::QuatIdentity, "plain, other side");
    animator->SetBool("Mirror", true);
    t.Step();
    // Reflection across the plane x = 0 keeps the turn about x and reverses the turns about y and
    // z, hence the two changed signs.
    ExpectRotation(Bone("ArmR").LocalRotation(), Quat(q.w, q.x, -q.y, -q.z), "mirrored");
    ExpectRotation(Bone("ArmL").LocalRotation(), engine::QuatIdentity, "mirrored, other side");
    // The reflected rotation turns a point on the left like the original turns its mirror image.
    const Vec3 left = q * Vec3(1, 0.2f, 0.3f);
    // The same point with x negated. Its image must again be the left result with x negated, which
    // tests the reflection without relying on the sign rule above.
    const Vec3 right = Bone("ArmR").LocalRotation() * Vec3(-1, 0.2f, 0.3f);
    EXPECT_NEAR(right.x, -left.x, 1e-4f);
    EXPECT_NEAR(right.y, left.y, 1e-4f);
    EXPECT_NEAR(right.z, left.z, 1e-4f);
}

// The tree has motions at thresholds 0 and 2, so the Walk share is Speed / 2 held between 0 and 1:
// Speed 1 gives half of the 80 degree turn, while 5 and -1 give the end poses.
TEST_F(Poses, BlendTreeWeighsTheMotionsAroundItsParameterAndTransitionsCrossFade) {
    const Quat a = QuatFromEuler({0, 0, 0});
    const Quat b = QuatFromEuler({0, 0, 80});
    WriteClip("Anim/Stand", 1, true, R"("bones": {"LegL": )" + ConstantRotation(a) + "}");
    WriteClip("Anim/Stride", 1, true, R"("bones": {"LegL": )" + ConstantRotation(b) + "}");
    WriteController("Anim/Tree", R"({"kind": "AnimatorController",
      "parameters": [{"name": "Speed", "type": "float"}, {"name": "Stop", "type": "trigger"}],
      "slots": [{"name": "Idle", "clip": "Anim/Stand"}, {"name": "Walk", "clip": "Anim/Stride"}],
      "layers": [{"name": "Base", "states": [
         {"name": "Move", "blendTree": {"parameter": "Speed", "motions": [{"slot": "Idle", "threshold": 0},
                                                                         {"slot": "Walk", "threshold": 2}]},
          "transitions": [{"to": "Still", "duration": 0.5, "conditions": [{"parameter": "Stop"}]}]},
         {"name": "Still", "slot": "Idle"}]}]})");
    engine::Animator* animator = MakeFigure("Anim/Tree");
    struct Case {
        float speed;
        float share; // of the Walk rotation
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0.5f}, Case{2, 1}, Case{5, 1}, Case{-1, 0}}) {
        animator->SetFloat("Speed", c.speed);
        // One step per case is enough because the weights follow the parameter directly, with no
        // smoothing from the case before.
        t.Step();
        ExpectRotation(Bone("LegL").LocalRotation(), glm::slerp(a, b, c.share), "blend tree");
    }
    // The loop ended at Speed -1, which is the Idle pose and the same as the target state's. Going
    // back to 2 gives the fade two different poses to mix.
    animator->SetFloat("Speed", 2);
    t.Step();
    animator->SetTrigger("Stop");
    t.Step();   // the blend starts, from the Walk pose
    t.Step(15); // half of 0.5 s
    // 15 frames are 0.25 s of the 0.5 s fade, so the leg is halfway from 80 degrees back to 0, at
    // 40.
    ExpectRotation(Bone("LegL").LocalRotation(), glm::slerp(a, b, 0.5f), "cross-fade halfway");
}

} // namespace
} // namespace anim_test
