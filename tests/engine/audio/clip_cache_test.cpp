/*
 * Checks that rendered audio clips are kept in a cache folder and reused without changing what is
 * heard. A reference render is made while no folder is set, then the folder is turned on and later
 * loads are compared with that reference. The folder is process-wide state, so it must be set
 * before the load that should use it and unset after each test. Entries are also edited on disk
 * between loads, to tell a cache read from a new render and to show that a bad entry is replaced.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/private/clip_cache.h"
#include "engine/resources/resources.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempContent;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr const char* Blip = R"({"kind": "AudioClip", "voices": [{"wave": "saw", "duration": 0.05,
    "frequency": 300, "filter": "lowpass", "cutoff": 900}]})";

// Every test leaves the cache off again, as every run that never sets a folder has it.
class ClipCacheTest : public ::testing::Test {
protected:
    ClipCacheTest() { engine::RegisterAudioClipKind(); }
    ~ClipCacheTest() override { engine::SetClipCacheFolder(""); }
    // A subfolder the fixture does not create: the cache makes it on its first write, and a test
    // can put a plain file in its place.
    std::string Folder() const { return _dir.Path() + "/cache"; }
    std::vector<float> Load(const std::string& path) {
        // Without this the clip object already in memory could be returned, and neither the cache
        // nor the changed text would be read.
        engine::Resources::Clear();
        engine::AudioClip* clip = engine::Resources::Load<engine::AudioClip>(path);
        EXPECT_NE(clip, nullptr);
        // Every clip the load brought in (a derived clip's base too) has its entry by now.
        engine::FinishLoadingClips();
        return clip != nullptr ? clip->Samples() : std::vector<float>();
    }
    // The one entry the folder holds.
    std::string Entry() const {
        std::vector<std::string> entries;
        for (const auto& file : std::filesystem::directory_iterator(Folder())) {
            entries.push_back(file.path().string());
        }
        EXPECT_EQ(entries.size(), 1u);
        // The size check above does not stop the test, so an empty folder must still give a value
        // here.
        return entries.empty() ? std::string() : entries.front();
    }
    TempContent _content;
    TempDir _dir;
};

TEST_F(ClipCacheTest, AClipReadFromItsEntryHasTheSamplesOfItsRender) {
    _content.WriteResource("Audio/Blip", Blip);
    const std::vector<float> rendered = Load("Audio/Blip");
    engine::SetClipCacheFolder(Folder());
    EXPECT_EQ(Load("Audio/Blip"), rendered); // rendered and written
    const std::string entry = Entry();
    // An entry that says otherwise is what the next load plays: the cache is read, not re-rendered.
    std::vector<float> marked = rendered;
    marked[0] = 0.25f;
    // The entry's file name without its extension is its key in hexadecimal. The rewritten entry
    // needs this same key to be accepted.
    const uint64_t key = std::stoull(std::filesystem::path(entry).stem().string(), nullptr, 16);
    ASSERT_TRUE(engine::WriteCachedClip(entry, key, marked));
    EXPECT_EQ(Load("Audio/Blip"), marked);
}

TEST_F(ClipCacheTest, ARecipeChangeOrADerivedClipGetsAnEntryOfItsOwn) {
    _content.WriteResource("Audio/Blip", Blip);
    _content.WriteResource("Audio/High", R"({"kind": "AudioClip", "base": "Audio/Blip", "pitch": 2})");
    engine::SetClipCacheFolder(Folder());
    const std::vector<float> high = Load("Audio/High");
    // One entry for the derived clip and one for its base.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 2);
    _content.WriteResource("Audio/Blip", R"({"kind": "AudioClip", "voices": [{"frequency": 500}]})");
    EXPECT_NE(Load("Audio/High"), high);
    // The base's new recipe changes the keys of both clips. The two old entries stay beside the
    // two new ones, which makes four.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 4);
}

// Appends a sample to an entry and mends its count and checksum to match.
void GrowByOneSample(std::string& bytes) {
    const float sample = 0.5f;
    bytes.append(reinterpret_cast<const char*>(&sample), sizeof sample);
    // Samples start after a 32-byte header that holds the key at byte 8, the count at 16 and the
    // checksum at 24. An entry of 40 bytes grows to 44, so its count becomes (44 - 32) / 4 = 3.
    const uint64_t count = (bytes.size() - 32) / sizeof(float);
    const uint64_t checksum = engine::HashBytes(bytes.data() + 32, bytes.size() - 32);
    std::memcpy(bytes.data() + 16, &count, sizeof count);
    std::memcpy(bytes.data() + 24, &checksum, sizeof checksum);
}

struct Damage {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void(std::string&)> apply;
};

class DamagedEntryTest : public ClipCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedEntryTest, IsRenderedAgainAndRewritten) {
    _content.WriteResource("Audio/Blip", Blip);
    const std::vector<float> rendered = Load("Audio/Blip");
    engine::SetClipCacheFolder(Folder());
    (void)Load("Audio/Blip");
    const std::string entry = Entry();
    const std::string good = ReadFileBytes(entry);
    std::string bytes = good;
    GetParam().apply(bytes);
    WriteFileBytes(entry, bytes);
    EXPECT_EQ(Load("Audio/Blip"), rendered);
    // The same clip gives the same bytes each time, so the rewritten entry can be compared whole.
    EXPECT_EQ(ReadFileBytes(entry), good);
}

// Each damage breaks a different rule. Cutting 6 bytes leaves half a float, while "more" adds
// exactly one float that the count does not cover. Setting byte 23, the top byte of a
// little-endian count, makes the count so large that multiplying it by 4 overflows 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Entries, DamagedEntryTest,
    ::testing::Values(Damage{"Truncated", [](std::string& b) { b.resize(b.size() - 6); }},
                      Damage{"HeaderOnly", [](std::string& b) { b.resize(32); }},
                      Damage{"Empty", [](std::string& b) { b.clear(); }},
                      Damage{"LongerThanItsCount", [](std::string& b) { b += "more"; }},
                      Damage{"FlippedSampleByte", [](std::string& b) { b[b.size() / 2] ^= 0x10; }},
                      Damage{"FlippedKeyByte", [](std::string& b) { b[9] ^= 0x01; }},
                      Damage{"FlippedCountByte", [](std::string& b) { b[16] ^= 0x01; }},
                      Damage{"HugeCount", [](std::string& b) { b[23] = '\x7f'; }},
                      Damage{"FlippedMagic", [](std::string& b) { b[0] = 'X'; }},
                      // Whole and well formed, but the game was promised the recipe's length.
                      Damage{"OneSampleLongerThanItsRecipe", [](std::string& b) { GrowByOneSample(b); }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST_F(ClipCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheRender) {
    _content.WriteResource("Audio/Blip", Blip);
    const std::vector<float> rendered = Load("Audio/Blip");
    WriteFileBytes(_dir.File("cache"), "a file where the folder should be");
    engine::SetClipCacheFolder(Folder());
    EXPECT_EQ(Load("Audio/Blip"), rendered);
    // The second load finds no entry either, so it renders again.
    EXPECT_EQ(Load("Audio/Blip"), rendered);
    // Loading hides the failed write, so the writer is called directly to see its error.
    const engine::Result<void> written =
        engine::WriteCachedClip(engine::ClipCachePath(Folder(), 1), 1, rendered);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.GetError().code, engine::ErrorCode::Io);
}

} // namespace
