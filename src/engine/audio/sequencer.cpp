/*
 * Renders a step sequence, written as text tracks, into one buffer of samples. ExpandTrack splits
 * a track into tokens and turns them into notes with a start step, a length and a frequency;
 * RenderSequence then mixes a tuned copy of the track's instrument into the buffer for each note.
 * The buffer is allocated with SequenceSampleCount, so its length can be known before anything is
 * rendered.
 */
#include "engine/audio/sequencer.h"

#include <cmath>
#include <sstream>

namespace engine {
namespace {

std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string token;
    while (in >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

} // namespace

std::optional<int> ParseNoteName(std::string_view name) {
    static constexpr int Semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        return std::nullopt;
    }
    int semitone = Semitones[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // The length is tested first, so "C#", which has no octave, is not read past its end.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') {
        return std::nullopt;
    }
    const int octave = name[at] - '0';
    // A4 gives (4 + 1) * 12 + 9 = 69 and Bb2 gives 36 + 10 = 46; Cb4 gives 59, the same as B3.
    return (octave + 1) * 12 + semitone;
}

float NoteFrequency(int midiNote) {
    return 440.0f * std::exp2(static_cast<float>(midiNote - 69) / 12.0f);
}

int TrackLength(const SequencerTrack& track) {
    return static_cast<int>(Tokens(track.notes).size());
}

int SequenceSteps(const StepSequence& sequence) {
    if (sequence.steps > 0) {
        return sequence.steps;
    }
    int steps = 0;
    for (const SequencerTrack& track : sequence.tracks) {
        steps = std::max(steps, TrackLength(track));
    }
    return steps;
}

float StepSeconds(const StepSequence& sequence) {
    // At 120 bpm with 4 steps per beat a step lasts 60 / 480 = 0.125 s. The lower bounds of 1 keep
    // zero and negative values out of the divisor.
    return 60.0f / (std::max(sequence.bpm, 1.0f) * static_cast<float>(std::max(sequence.stepsPerBeat, 1)));
}

Result<std::vector<SequencedNote>> ExpandTrack(const SequencerTrack& track, int steps) {
    const std::vector<std::string> tokens = Tokens(track.notes);
    std::vector<SequencedNote> notes;
    if (tokens.empty()) {
        return notes;
    }
    for (int step = 0; step < steps; ++step) {
        // A short track repeats: "C4 - ." over 8 steps gives notes at steps 0, 3 and 6, each 2
        // steps long.
        const std::string& token = tokens[static_cast<size_t>(step) % tokens.size()];
        if (token == ".") {
            continue;
        }
        if (token == "-") {
            // A hold right after a rest (or at the very start) has nothing to hold: it stays silent.
            if (!notes.empty() && notes.back().step + notes.back().length == step) {
                ++notes.back().length;
            }
            continue;
        }
        if (token == "x" || token == "X") {
            notes.push_back({step, 1, track.instrument.frequency, token == "X" ? 1.4f : 1.0f});
            continue;
        }
        const std::optional<int> midi = ParseNoteName(token);
        if (!midi) {
            return Error{"", "", "'" + token + "' is not a note (expected C4, F#3, Bb2, x, X, - or .)"};
        }
        notes.push_back({step, 1, NoteFrequency(*midi), 1.0f});
    }
    return notes;
}

size_t SequenceSampleCount(const StepSequence& sequence, int sampleRate) {
    return static_cast<size_t>(
        std::llround(SequenceSteps(sequence) * StepSeconds(sequence) * static_cast<float>(sampleRate)));
}

std::vector<float> RenderSequence(const StepSequence& sequence, int sampleRate) {
    const int steps = SequenceSteps(sequence);
    const float stepSeconds = StepSeconds(sequence);
    std::vector<float> samples(SequenceSampleCount(sequence, sampleRate), 0.0f);
    for (const SequencerTrack& track : sequence.tracks) {
        // A track that does not parse is left out, and the others still sound.
        const auto notes = ExpandTrack(track, steps);
        if (!notes) {
            continue;
        }
        for (const SequencedNote& note : *notes) {
            SynthVoice voice = track.instrument;
            // An instrument sweeping from 220 to 110 Hz and played at 440 gets a ratio of 2 and
            // ends at 220, so the sweep keeps its interval.
            const float ratio = note.frequency / std::max(voice.frequency, 1e-3f);
            voice.frequency = note.frequency;
            voice.frequencyEnd *= ratio;
            // The instrument's duration is a fraction of the note's length, so staccato stays staccato.
            voice.duration = track.instrument.duration * stepSeconds * static_cast<float>(note.length);
            voice.gain *= track.gain * note.accent;
            voice.seed += static_cast<uint32_t>(note.step);
            // Worked out from the step number, not by adding up rounded lengths, so rounding
            // errors do not build up over the sequence.
            const size_t offset =
                static_cast<size_t>(std::llround(note.step * stepSeconds * static_cast<float>(sampleRate)));
            MixVoice(voice, samples, offset, true, sampleRate);
        }
    }
    Normalise(samples, sequence.peak);
    return samples;
}

} // namespace engine
