/*
 * Checks the game's real sound files and the errors given for faulty ones. Effects and music are
 * loaded by the names listed here and measured on their samples: loudness with Rms, length, and
 * likeness with Similarity, which compares two Fingerprints. Another test walks the content
 * folder, so clips outside those lists are at least loaded. The faulty clips are written to
 * temporary content instead, and each must fail with the JSON path of its fault.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/math.h"
#include "engine/resources/resources.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace {

// Every sound name the game plays, in both voice forms where the fighter's gender picks the clip.
const char* const GenderedSounds[] = {"Jump",     "Land",    "PowerUp",     "Hurt",      "Hurt2",
                                      "PlayerKO", "EnemyKO", "PlayerDeath", "EnemyDeath"};
// These exist in one form only. A name moved to the list above also needs a clip with an F in
// front.
const char* const OtherSounds[] = {
    "Drop",     "NormalHit",  "HeavyHit",    "DefendHit",   "BossDeath", "GunShot",    "Pick",
    "Whoosh",   "CharSelect", "ButtonStart", "HandPointer", "WoodHit",   "WoodBreak",  "WoodDrop",
    "MetalHit", "MetalBreak", "MetalDrop",   "KnifeHit",    "WoodCrash", "GlassBreak", "MetalCrash"};
const char* const MusicTracks[] = {"Menu", "Game", "Boss", "SPBoss", "GameOver", "PowerUp"};

// An empty clip counts as silence, so it fails the loudness checks instead of dividing by zero.
float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) {
        sum += v * v;
    }
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Correlation of two coarse spectrograms (four time slices of twelve log-spaced bands, in
// decibels): near 1 means two names would sound like the same clip.
std::vector<float> Fingerprint(const engine::AudioClip& clip) {
    const auto& s = clip.Samples();
    std::vector<float> print;
    // Up to three samples at the end are left out by the division.
    const size_t slice = s.size() / 4;
    for (int part = 0; part < 4; ++part) {
        for (int band = 0; band < 12; ++band) {
            // Bands lie 0.7 octaves apart, from 60 Hz for band 0 to about 12.5 kHz for band 11 (60
            // * 2^7.7).
            const float frequency = 60.0f * std::pow(2.0f, band * 0.7f);
            const float w = 2.0f * engine::Pi * frequency / static_cast<float>(clip.SampleRate());
            const float coefficient = 2.0f * std::cos(w);
            float q1 = 0, q2 = 0;
            // This is the Goertzel algorithm: it measures the power at one frequency with two
            // running values, without a full Fourier transform. Both start at zero for every band
            // and slice.
            for (size_t i = part * slice; i < (part + 1) * slice; ++i) {
                const float q0 = coefficient * q1 - q2 + s[i];
                q2 = q1;
                q1 = q0;
            }
            // Dividing by the slice's length makes clips of different lengths comparable, and the
            // added one avoids a division by zero when a clip has fewer than four samples.
            const float power = (q1 * q1 + q2 * q2 - q1 * q2 * coefficient) / static_cast<float>(slice + 1);
            // The small constant keeps the logarithm finite and sets the floor: silence gives -90
            // dB, which the shift turns into 0, and a power of 1 gives 90.
            print.push_back(std::max(0.0f, 10.0f * std::log10(power + 1e-9f) + 90.0f));
        }
    }
    return print;
}

float Similarity(const engine::AudioClip& a, const engine::AudioClip& b) {
    const auto pa = Fingerprint(a), pb = Fingerprint(b);
    double meanA = 0, meanB = 0;
    for (size_t i = 0; i < pa.size(); ++i) {
        meanA += pa[i] / pa.size();
        meanB += pb[i] / pb.size();
    }
    double dot = 0, na = 0, nb = 0;
    for (size_t i = 0; i < pa.size(); ++i) {
        // Taking the mean off makes this a correlation of shapes. A louder copy of a clip raises
        // its decibel values by about the same amount, so it still counts as alike.
        dot += (pa[i] - meanA) * (pb[i] - meanB);
        na += (pa[i] - meanA) * (pa[i] - meanA);
        nb += (pb[i] - meanB) * (pb[i] - meanB);
    }
    // Clips of different lengths count as less alike. A correlation is at most 1, so two clips
    // stay under the limit of 0.9 once the shorter is less than 0.81 of the longer.
    const float lengthRatio = std::min(a.Length(), b.Length()) / std::max(a.Length(), b.Length());
    return static_cast<float>(dot / std::sqrt(na * nb)) * std::sqrt(lengthRatio);
}

class ClipContent : public testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterAudioComponents();
        engine::Resources::SetContentRoot(KA_CONTENT_DIR);
    }
};

TEST_F(ClipContent, EverySoundTheGamePlaysExistsIsAudibleAndDistinct) {
    std::map<std::string, engine::AudioClip*> clips;
    // A failed ASSERT in a lambda leaves only the lambda. A missing clip is reported, the
    // remaining names are still loaded, and no null pointer gets into the map compared below.
    auto load = [&](const std::string& name) {
        engine::AudioClip* clip = engine::Resources::Load<engine::AudioClip>("Audio/Sfx/" + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(Rms(clip->Samples()), 0.02f) << name << " is (nearly) silent";
        EXPECT_GT(clip->Length(), 0.03f) << name;
        EXPECT_LT(clip->Length(), 2.5f) << name << " is too long for an effect";
        clips[name] = clip;
    };
    for (const char* name : GenderedSounds) {
        load(name);
        // Both forms are needed, for example Jump and FJump, and they must differ from each other
        // as well.
        load(std::string("F") + name);
    }
    for (const char* name : OtherSounds) {
        load(name);
    }
    for (auto a = clips.begin(); a != clips.end(); ++a) {
        // Starting after a visits each pair once: 39 clips make 741 comparisons. A new effect is
        // thus measured against every other.
        for (auto b = std::next(a); b != clips.end(); ++b) {
            EXPECT_LT(Similarity(*a->second, *b->second), 0.9f) << a->first << " and " << b->first;
        }
    }
}

TEST_F(ClipContent, MusicTracksAreLongLoudLoopsEachTheirOwn) {
    std::vector<engine::AudioClip*> tracks;
    for (const char* name : MusicTracks) {
        engine::AudioClip* clip =
            engine::Resources::Load<engine::AudioClip>(std::string("Audio/Music/") + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Length(), 4.0f) << name;
        EXPECT_GT(Rms(clip->Samples()), 0.05f) << name;
        // The loop point must not click: the last and first samples sit close together.
        EXPECT_LT(std::fabs(clip->Samples().back() - clip->Samples().front()), 0.2f) << name;
        // A missing track ends the test above, so the indices here match those of MusicTracks in
        // the messages below.
        tracks.push_back(clip);
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        for (size_t j = i + 1; j < tracks.size(); ++j) {
            // Length alone stands for being different, so two tracks of equal length fail even if
            // their tunes differ.
            EXPECT_NE(tracks[i]->Length(), tracks[j]->Length())
                << MusicTracks[i] << " and " << MusicTracks[j];
        }
    }
}

TEST_F(ClipContent, EveryClipFileUnderAudioLoads) {
    const std::filesystem::path root = std::filesystem::path(KA_CONTENT_DIR) / "resources";
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Audio")) {
        // JSON files lying directly in Audio are passed over; only those in its subfolders are
        // taken as clips.
        if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "Audio") {
            continue;
        }
        // Turns a file path into a resource name: Audio/Sfx/Jump.json under the root becomes
        // Audio/Sfx/Jump, with forward slashes on every platform.
        const std::string path =
            std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
        EXPECT_NE(engine::Resources::Load<engine::AudioClip>(path), nullptr) << path;
        ++count;
    }
    // Guards against a walk that finds next to nothing and so passes without testing. The names
    // listed above already come to 45 clips.
    EXPECT_GT(count, 40);
}

struct BadClip {
    const char* label;
    const char* json;
    const char* pathInError;
};

class BadClipContent : public testing::TestWithParam<BadClip> {};

TEST_P(BadClipContent, FailsWithTheFaultsPath) {
    engine::RegisterAudioComponents();
    testing_support::TempContent content;
    // Audio/Base and Audio/Song are valid clips that the cases below refer to as a base, so such a
    // case fails for its own fault.
    content.WriteResource("Audio/Base", R"({"kind": "AudioClip", "voices": [{"wave": "sine"}]})");
    content.WriteResource("Audio/Song",
                          R"({"kind": "AudioClip", "sequence": {"tracks": [{"notes": "C4"}]}})");
    content.WriteResource("Audio/Bad", GetParam().json);
    const auto loaded = engine::Resources::TryLoad<engine::AudioClip>("Audio/Bad");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.GetError().jsonPath, GetParam().pathInError) << loaded.GetError().ToString();
}

// The path names the narrowest place at fault. TooLong adds a start of 50 to a duration of 50, so
// neither key is wrong alone and the whole voices list is named. UnknownKey shows that pitch,
// accepted beside a base, is refused inside a voice. MusicAsBase points to a clip that exists, so
// it is the sequence in it that makes it unfit as a base.
INSTANTIATE_TEST_SUITE_P(
    Clips, BadClipContent,
    testing::Values(
        BadClip{"NoVoices", R"({"kind": "AudioClip", "voices": []})", "/voices"},
        BadClip{"UnknownWave", R"({"kind": "AudioClip", "voices": [{"wave": "organ"}]})", "/voices/0/wave"},
        BadClip{"UnknownKey", R"({"kind": "AudioClip", "voices": [{"pitch": 3}]})", "/voices/0/pitch"},
        BadClip{"NegativeTime", R"({"kind": "AudioClip", "voices": [{"duration": -1}]})",
                "/voices/0/duration"},
        BadClip{"TextNumber", R"({"kind": "AudioClip", "voices": [{"gain": "loud"}]})", "/voices/0/gain"},
        BadClip{"TooLong", R"({"kind": "AudioClip", "voices": [{"start": 50, "duration": 50}]})", "/voices"},
        BadClip{"BadNote", R"({"kind": "AudioClip", "sequence": {"tracks": [{"notes": "C4 Z9"}]}})",
                "/sequence/tracks/0/notes"},
        BadClip{"AbsurdTempo",
                R"({"kind": "AudioClip", "sequence": {"bpm": 0, "tracks": [{"notes": "C4"}]}})",
                "/sequence/bpm"},
        BadClip{"EndlessSong", R"({"kind": "AudioClip", "sequence": {"bpm": 20, "steps": 4000,
                                   "tracks": [{"notes": "C4"}]}})",
                "/sequence/tracks"},
        BadClip{"MissingBase", R"({"kind": "AudioClip", "base": "Audio/Nothing"})", "/base"},
        BadClip{"MusicAsBase", R"({"kind": "AudioClip", "base": "Audio/Song"})", "/base"},
        BadClip{"BadPitch", R"({"kind": "AudioClip", "base": "Audio/Base", "pitch": 0})", "/pitch"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
