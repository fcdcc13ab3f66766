// The animation cache: a clip read back from its binary entry is the clip its text makes, and an entry
// that cannot be trusted only costs reading the text again.
#include "anim_fixture.h"

#include "engine/anim/skeleton.h"

#include <filesystem>

namespace {

using anim_test::AnimFixture;

constexpr const char* ClipPath = "Anim/Everything";

// A clip with something of every part: bone curves with smoothed and given tangents, a missing
// component, root motion, events with each kind of argument and an animated property.
const char* EveryPart = R"("bones": {
      "ArmL": {"x": [[0, 0.1], [0.25, 0.4], [0.5, -0.2]], "w": [[0, 1, 0.5, -0.25], [0.5, 0.9, 0, 0]]},
      "LegR": {"z": [{"time": 0, "value": 0.3, "outTangent": 2}, {"time": 0.4, "value": -0.1}]}},
    "rootMotion": {"x": [[0, 0], [0.5, 1.25]], "z": [[0, 0], [0.2, 0.5], [0.5, 0.75]]},
    "events": [{"time": 0.3, "function": "Hit", "string": "jab", "float": 1.5, "int": -4},
               {"time": 0.1, "function": "Step"}],
    "properties": [{"path": "Hips/Spine", "component": "Transform", "property": "localScale.y",
                    "curve": [[0, 1], [0.5, 1.5]]}])";

void ExpectSameCurve(const engine::AnimationCurve& a, const engine::AnimationCurve& b) {
    ASSERT_EQ(a.Keys().size(), b.Keys().size());
    for (size_t i = 0; i < a.Keys().size(); ++i) {
        const engine::Keyframe& x = a.Keys()[i];
        const engine::Keyframe& y = b.Keys()[i];
        EXPECT_EQ(x.time, y.time);
        EXPECT_EQ(x.value, y.value);
        EXPECT_EQ(x.inTangent, y.inTangent);
        EXPECT_EQ(x.outTangent, y.outTangent);
    }
}

// A clip's data as loaded, with its skeleton by name: the skeleton itself goes with the next clear.
struct Loaded {
    engine::AnimationClip::Data data;
    std::string skeleton;
};

Loaded LoadClip() {
    auto clip = engine::Resources::TryLoad<engine::AnimationClip>(ClipPath);
    EXPECT_TRUE(clip) << (clip ? "" : clip.GetError().ToString());
    if (!clip) {
        return {};
    }
    Loaded loaded{(*clip)->GetData(), (*clip)->GetSkeleton() ? (*clip)->GetSkeleton()->ResourcePath() : ""};
    loaded.data.skeleton = nullptr;
    return loaded;
}

void ExpectSameClip(const Loaded& first, const Loaded& second) {
    const engine::AnimationClip::Data& a = first.data;
    const engine::AnimationClip::Data& b = second.data;
    EXPECT_EQ(first.skeleton, second.skeleton);
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.loop, b.loop);
    ASSERT_EQ(a.bones.size(), b.bones.size());
    for (size_t i = 0; i < a.bones.size(); ++i) {
        EXPECT_EQ(a.bones[i].bone, b.bones[i].bone);
        ExpectSameCurve(a.bones[i].x, b.bones[i].x);
        ExpectSameCurve(a.bones[i].y, b.bones[i].y);
        ExpectSameCurve(a.bones[i].z, b.bones[i].z);
        ExpectSameCurve(a.bones[i].w, b.bones[i].w);
    }
    ExpectSameCurve(a.rootX, b.rootX);
    ExpectSameCurve(a.rootY, b.rootY);
    ExpectSameCurve(a.rootZ, b.rootZ);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].time, b.events[i].time);
        EXPECT_EQ(a.events[i].functionName, b.events[i].functionName);
        EXPECT_EQ(a.events[i].stringParameter, b.events[i].stringParameter);
        EXPECT_EQ(a.events[i].floatParameter, b.events[i].floatParameter);
        EXPECT_EQ(a.events[i].intParameter, b.events[i].intParameter);
    }
    ASSERT_EQ(a.properties.size(), b.properties.size());
    for (size_t i = 0; i < a.properties.size(); ++i) {
        EXPECT_EQ(a.properties[i].path, b.properties[i].path);
        EXPECT_EQ(a.properties[i].component, b.properties[i].component);
        EXPECT_EQ(a.properties[i].property, b.properties[i].property);
        ExpectSameCurve(a.properties[i].curve, b.properties[i].curve);
    }
}

class AnimationCacheTest : public AnimFixture {
protected:
    ~AnimationCacheTest() override { engine::SetAnimationCacheFolder(""); }

    // The clip as loaded afresh, as a new start of the game would load it.
    Loaded Load() {
        engine::Resources::Clear();
        engine::SetAnimationCacheFolder(cache.Path());
        return LoadClip();
    }
    // The clip read from its text alone.
    static Loaded FromText() {
        engine::Resources::Clear();
        engine::SetAnimationCacheFolder("");
        return LoadClip();
    }
    std::vector<std::filesystem::path> Entries() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(cache.Path())) {
            found.push_back(entry.path());
        }
        return found;
    }

    testing_support::TempDir cache;
};

TEST_F(AnimationCacheTest, ClipFromItsEntryIsTheClipOfItsText) {
    WriteClip(ClipPath, 0.5f, true, EveryPart);
    const Loaded fromText = FromText();
    ASSERT_EQ(fromText.data.bones.size(), 2u);
    const Loaded written = Load();
    ASSERT_EQ(Entries().size(), 1u);
    testing_support::LogCapture log;
    const Loaded read = Load();
    EXPECT_TRUE(log.Lines().empty());
    ExpectSameClip(fromText, written);
    ExpectSameClip(fromText, read);
}

TEST_F(AnimationCacheTest, ChangedTextIsReadAgain) {
    WriteClip(ClipPath, 0.5f, false, EveryPart);
    EXPECT_EQ(Load().data.length, 0.5f);
    WriteClip(ClipPath, 0.75f, false, EveryPart);
    EXPECT_EQ(Load().data.length, 0.75f);
    EXPECT_EQ(Entries().size(), 2u);
}

// A damaged entry (cut short, a changed byte, a header that claims too much) is read from the text
// with one log line and written anew, so the start after that is quiet again.
TEST_F(AnimationCacheTest, DamagedEntryIsRebuiltWithOneLogLine) {
    WriteClip(ClipPath, 0.5f, false, EveryPart);
    const Loaded fromText = FromText();
    Load();
    const std::string entry = Entries().at(0).string();
    const std::string good = testing_support::ReadFileBytes(entry);
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"cut short", good.substr(0, good.size() - 7)},
        {"a changed byte",
         [&] {
             std::string bytes = good;
             bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x40);
             return bytes;
         }()},
        {"a header that claims too much",
         [&] {
             std::string bytes = good;
             bytes[16] = static_cast<char>(0xff);
             bytes[23] = static_cast<char>(0x7f);
             return bytes;
         }()},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        testing_support::WriteFileBytes(entry, bytes);
        {
            testing_support::LogCapture log;
            ExpectSameClip(fromText, Load());
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains("animation cache: the entry for Anim/Everything is damaged"));
        }
        EXPECT_EQ(testing_support::ReadFileBytes(entry), good);
        testing_support::LogCapture quiet;
        ExpectSameClip(fromText, Load());
        EXPECT_TRUE(quiet.Lines().empty());
    }
}

} // namespace
