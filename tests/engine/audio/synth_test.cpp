/*
 * Checks the synth and the sequencer by measuring what they render instead of comparing it with
 * stored samples. Pitch is read from zero crossings, loudness from the root mean square, and
 * brightness from the differences between neighbouring samples. The sequencer tests follow a tune
 * from note names, through the expansion of a text track into timed notes, to a rendered loop.
 */
#include "engine/audio/sequencer.h"
#include "engine/audio/synth.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::SynthVoice;

// Counts sign changes within [from, to), cut off at the end of the buffer. Zero counts as
// positive, so a sample that lands exactly on zero is not counted twice. A sine crosses twice per
// cycle, so one second at 440 Hz gives about 880.
int ZeroCrossings(const std::vector<float>& samples, size_t from, size_t to) {
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < samples.size(); ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) {
            ++crossings;
        }
    }
    return crossings;
}

// Needs from < to <= samples.size(): the range is not clipped here, and an empty one would divide
// by zero. The sum is kept in double so that thousands of small squares do not lose precision.
float Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        sum += samples[i] * samples[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

TEST(Synth, SineHasItsPitchAndSweepGlides) {
    // A release is added after the duration, so with none the voice lasts exactly one second and
    // fills AudioSampleRate samples.
    engine::SynthPatch steady{{SynthVoice{.duration = 1.0f, .frequency = 440, .attack = 0, .release = 0}}};
    const auto a = engine::RenderPatch(steady);
    ASSERT_EQ(a.size(), static_cast<size_t>(engine::AudioSampleRate));
    EXPECT_NEAR(ZeroCrossings(a, 0, a.size()), 880, 3);

    engine::SynthPatch glide{
        {SynthVoice{.duration = 1.0f, .frequency = 200, .frequencyEnd = 800, .attack = 0, .release = 0}}};
    const auto b = engine::RenderPatch(glide);
    // A tenth of a second at f Hz has f × 0.1 cycles with two crossings each, so crossings × 5
    // gives the mean frequency: 43 crossings make 215 Hz.
    const size_t tenth = b.size() / 10;
    // 200 -> 800 Hz exponentially: the last tenth runs near 760 Hz, the first near 210 Hz.
    EXPECT_NEAR(ZeroCrossings(b, 0, tenth) * 5.0f, 214.0f, 10.0f);
    EXPECT_NEAR(ZeroCrossings(b, b.size() - tenth, b.size()) * 5.0f, 750.0f, 20.0f);
}

TEST(Synth, RenderIsNormalisedDeterministicAndEnvelopeEndsSilent) {
    // The gain of 3 would overshoot by far without normalising; the trailing 0.5 is the peak the
    // finished mix must be scaled to.
    engine::SynthPatch patch{
        {SynthVoice{.wave = engine::Waveform::Noise, .duration = 0.2f, .release = 0.1f, .gain = 3},
         SynthVoice{.wave = engine::Waveform::Saw, .start = 0.1f, .duration = 0.1f}},
        0.5f};
    const auto first = engine::RenderPatch(patch);
    // One voice is noise, so this holds only if the noise sequence starts afresh in the same way
    // for every render.
    EXPECT_EQ(first, engine::RenderPatch(patch));
    // The noise voice sets the length: 0.2 s plus its 0.1 s release makes 0.3 s, rounded up to a
    // whole sample.
    EXPECT_EQ(first.size(), static_cast<size_t>(std::ceil(0.3f * engine::AudioSampleRate)));
    float peak = 0;
    for (float s : first) {
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_NEAR(peak, 0.5f, 1e-4f);
    EXPECT_LT(std::fabs(first.back()), 1e-3f);
}

TEST(Synth, LowPassRemovesHighFrequencies) {
    SynthVoice noise{.wave = engine::Waveform::Noise, .duration = 0.5f, .attack = 0, .release = 0};
    SynthVoice filtered = noise;
    filtered.filter = engine::FilterMode::LowPass;
    filtered.cutoff = 300;
    // Energy of the steps between samples divided by the energy of the samples. Noise with
    // unrelated neighbours gives about 2, a slowly moving signal close to 0. Dividing by the total
    // cancels the loudness, which normalising changes.
    auto differenceEnergy = [](const std::vector<float>& s) {
        double sum = 0, total = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            sum += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
            total += s[i] * s[i];
        }
        return sum / total;
    };
    const double raw = differenceEnergy(engine::RenderPatch({{noise}}));
    const double low = differenceEnergy(engine::RenderPatch({{filtered}}));
    EXPECT_GT(raw, 1.0);
    EXPECT_LT(low, raw * 0.05);
}

struct NoteCase {
    const char* name;
    int midi; // -1: not a note
};

class NoteNames : public testing::TestWithParam<NoteCase> {};

// Middle C, C4, is 60 and each semitone adds one, so F#3 is 60 - 12 + 6 = 54 and Bb2 is 60 - 24 +
// 10 = 46. A name without an octave, in lower case, with a two-digit octave or with octave 9 must
// be refused.
TEST_P(NoteNames, Parse) {
    const auto parsed = engine::ParseNoteName(GetParam().name);
    if (GetParam().midi < 0) {
        EXPECT_FALSE(parsed.has_value());
    } else {
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, GetParam().midi);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequencer, NoteNames,
                         testing::Values(NoteCase{"C4", 60}, NoteCase{"A4", 69}, NoteCase{"F#3", 54},
                                         NoteCase{"Bb2", 46}, NoteCase{"A0", 21}, NoteCase{"C#8", 109},
                                         NoteCase{"H4", -1}, NoteCase{"C", -1}, NoteCase{"C#", -1},
                                         NoteCase{"C9", -1}, NoteCase{"c4", -1}, NoteCase{"C44", -1}),
                         testing_support::NameOfCase());

TEST(Sequencer, HoldsRestsAccentsAndRepetition) {
    engine::SequencerTrack track{SynthVoice{.frequency = 100}, "C4 - . - x X", 1};
    // The line has six steps, so nine steps play it once and then its first three again: "C4 - ."
    // on steps 6 to 8, which gives the fourth note.
    const auto notes = engine::ExpandTrack(track, 9);
    ASSERT_TRUE(notes) << notes.GetError().message;
    // C4 held two steps; the hold after a rest is silent; x at the instrument's pitch; the line
    // repeats from step 6.
    ASSERT_EQ(notes->size(), 4u);
    EXPECT_EQ((*notes)[0].step, 0);
    EXPECT_EQ((*notes)[0].length, 2);
    EXPECT_NEAR((*notes)[0].frequency, 261.63f, 0.01f);
    EXPECT_EQ((*notes)[1].step, 4);
    EXPECT_FLOAT_EQ((*notes)[1].frequency, 100.0f);
    EXPECT_GT((*notes)[2].accent, (*notes)[1].accent);
    EXPECT_EQ((*notes)[3].step, 6);
    EXPECT_EQ((*notes)[3].length, 2);

    engine::SequencerTrack bad{SynthVoice{}, "C4 Q4", 1};
    const auto refused = engine::ExpandTrack(bad, 4);
    ASSERT_FALSE(refused);
    // The message must name the offending token, so that whoever wrote the track can find it.
    EXPECT_NE(refused.GetError().message.find("Q4"), std::string::npos);
}

TEST(Sequencer, LoopLengthFollowsTempoAndTailsWrapToTheStart) {
    // One note on the last of 8 steps at 120 bpm (0.125 s per step) whose release rings on.
    engine::StepSequence sequence{120,
                                  4,
                                  8,
                                  {{SynthVoice{.wave = engine::Waveform::Square,
                                               .duration = 1.0f,
                                               .frequency = 220,
                                               .attack = 0,
                                               .sustain = 1,
                                               .release = 0.3f},
                                    ". . . . . . . A3", 1}}};
    const auto samples = engine::RenderSequence(sequence);
    // Eight steps of 0.125 s make one second. The release must not lengthen the buffer, or the
    // loop would drift from the tempo.
    ASSERT_EQ(samples.size(), static_cast<size_t>(engine::AudioSampleRate));
    // The release that starts at the loop's end is heard at its beginning, so the loop is seamless.
    EXPECT_GT(Rms(samples, 0, 2000), 0.05f);
    // The note sounds from 0.875 s to 1 s and its 0.3 s release wraps round to the first 0.3 s, so
    // the stretch from 0.6 s to 0.8 s must stay silent.
    EXPECT_LT(Rms(samples, 0.6 * engine::AudioSampleRate, 0.8 * engine::AudioSampleRate), 1e-6f);
}

} // namespace
