/*
 * Converts hand-written pose tables into clip JSON and checks the result at both ends. Good tables
 * are turned into a clip, saved, loaded by the engine and sampled at the posed times, so converter
 * and loader have to agree on the format. Bad tables have to be refused with the path of the fault
 * in the table. The loop test reads the generated keys directly, because it is about slopes and
 * not sampled values.
 */
#include "anim_fixture.h"

#include "engine/anim/skeleton.h"
#include "posetool/pose_table.h"

#include <fstream>

namespace anim_test {
namespace {

using engine::QuatFromEuler;

class PoseTable : public AnimFixture {};

TEST_F(PoseTable, WritesAClipThatLoadsAndPassesThroughEveryPose) {
    const auto table = nlohmann::json::parse(R"({"skeleton": "Anim/Skeleton", "length": 0.6, "loop": false,
        "poses": [{"time": 0, "bones": {"ArmR": [0, 0, -80], "Spine": [0, 0, 0]}},
                  {"time": 0.2, "bones": {"ArmR": [-90, 0, -10]}},
                  {"time": 0.6, "bones": {"ArmR": [0, 0, -80], "Spine": [0, 170, 0]}}],
        "root": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.6, "position": [0, 0, 0.4]}],
        "events": [{"time": 0.2, "function": "Check4Hit"}]})");
    const auto* skeleton = engine::Resources::Load<engine::Skeleton>("Anim/Skeleton");
    const auto clipJson = posetool::ClipFromPoseTable(table, skeleton);
    ASSERT_TRUE(clipJson) << clipJson.GetError().ToString();
    content.WriteResource("Anim/Jab", clipJson->dump());
    const auto loaded = engine::Resources::TryLoad<engine::AnimationClip>("Anim/Jab");
    ASSERT_TRUE(loaded) << loaded.GetError().ToString();
    const auto* clip = *loaded;
    // One track for each bone named in some pose. Spine is absent from the middle pose and gets no
    // key there, so it turns straight from 0 to 0.6 s.
    ASSERT_EQ(clip->BoneTracks().size(), 2u);
    EXPECT_EQ(clip->Events().size(), 1u);

    const engine::BoneTrack& arm = clip->BoneTracks()[0];
    // The checks below index the tracks by position, ArmR first and Spine second, so the first is
    // confirmed here.
    EXPECT_EQ(arm.bone, skeleton->BoneIndex("ArmR"));
    struct Key {
        float time;
        engine::Vec3 euler;
    };
    for (const Key& key : {Key{0, {0, 0, -80}}, Key{0.2f, {-90, 0, -10}}, Key{0.6f, {0, 0, -80}}}) {
        const engine::Quat got = clip->SampleBone(arm, key.time);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::fabs(glm::dot(got, QuatFromEuler(key.euler))), 1.0f, 1e-4f) << key.time;
    }
    // A long turn keeps to one side of the sphere, so halfway is a real halfway rotation.
    const engine::Quat spine = clip->SampleBone(clip->BoneTracks()[1], 0.3f);
    // 0.3 s is half of 0.6 s, so the turn from 0 to 170 degrees about y must stand at 85.
    EXPECT_NEAR(std::fabs(glm::dot(spine, QuatFromEuler({0, 85, 0}))), 1.0f, 1e-3f);
    EXPECT_NEAR(clip->RootPosition(0.3f).z, 0.2f, 1e-4f);
}

// Paths refer to the table and not to the clip that would come from it: an unknown bone is
// reported at /poses/0/bones/Tail, where the clip loader would say /bones/Tail.
TEST_F(PoseTable, RejectsTablesThatWouldMakeBadClips) {
    const auto* skeleton = engine::Resources::Load<engine::Skeleton>("Anim/Skeleton");
    struct Case {
        const char* json;
        const char* path;
    };
    // The faults are a zero length, a bone the skeleton lacks, pose times that go backwards, a
    // rotation with two angles instead of three, and an unknown top-level key.
    for (const Case& c :
         {Case{R"({"length": 0})", "/length"},
          Case{R"({"length": 1, "poses": [{"time": 0, "bones": {"Tail": [0, 0, 0]}}]})",
               "/poses/0/bones/Tail"},
          Case{R"({"length": 1, "poses": [{"time": 0.5, "bones": {}}, {"time": 0.2, "bones": {}}]})",
               "/poses/1/time"},
          Case{R"({"length": 1, "poses": [{"time": 0, "bones": {"ArmL": [0, 0]}}]})", "/poses/0/bones/ArmL"},
          Case{R"({"length": 1, "tempo": 3})", "/tempo"}}) {
        const auto clip = posetool::ClipFromPoseTable(nlohmann::json::parse(c.json), skeleton);
        ASSERT_FALSE(clip) << c.json;
        EXPECT_EQ(clip.GetError().jsonPath, c.path) << clip.GetError().ToString();
    }
}

TEST_F(PoseTable, LoopingTableJoinsSmoothlyAcrossTheSeam) {
    const auto table = nlohmann::json::parse(R"({"length": 1, "loop": true, "poses": [
        {"time": 0, "bones": {"LegL": [-30, 0, 0]}}, {"time": 0.5, "bones": {"LegL": [30, 0, 0]}},
        {"time": 1, "bones": {"LegL": [-30, 0, 0]}}]})");
    // This table names no skeleton, so none is passed, and bone names are taken as they are
    // written.
    const auto clip = posetool::ClipFromPoseTable(table, nullptr);
    ASSERT_TRUE(clip) << clip.GetError().ToString();
    // At the seam the swing is at its end: the slope is zero on both sides instead of a kink.
    const auto& xKeys = (*clip)["bones"]["LegL"]["x"];
    // Each key is time, value, incoming slope, outgoing slope, so this compares the slope leaving
    // the first key with the slope arriving at the last. The poses on either side of the seam are
    // both the 30 degree one, so the slope across it cancels to zero. Slopes taken from one side
    // alone would be steep and of opposite sign.
    EXPECT_NEAR(xKeys[0][3].get<float>(), xKeys[2][2].get<float>(), 1e-6f);
    EXPECT_NEAR(xKeys[0][3].get<float>(), 0.0f, 1e-5f);
}

} // namespace
} // namespace anim_test
