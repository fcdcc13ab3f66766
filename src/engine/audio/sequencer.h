#pragma once

#include "engine/core/error.h"

#include "engine/audio/synth.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One instrument line of a track. `notes` is a list of steps separated by spaces:
//   "C4", "F#3", "Bb2"  a note (C4 = middle C); the instrument's sweep keeps its ratio to the note
//   "x"                  a hit at the instrument's own frequency (drums); "X" the same, accented
//   "-"                  holds the previous note one more step
//   "."                  a rest
// A line shorter than the track repeats until the track's end.
struct SequencerTrack {
    SynthVoice instrument;
    std::string notes;
    float gain = 1;
};

// A looping piece of music: steps of 1 / `stepsPerBeat` beats at `bpm`.
struct StepSequence {
    float bpm = 120;
    int stepsPerBeat = 4;
    int steps = 0; // 0: as long as the longest line
    std::vector<SequencerTrack> tracks;
    float peak = 0.8f;
};

struct SequencedNote {
    int step = 0;
    int length = 1; // in steps
    float frequency = 0;
    float accent = 1;
};

// MIDI note number of "C4", "F#3", "Bb2" (C4 = 60), or nothing for anything else.
std::optional<int> ParseNoteName(std::string_view name);
float NoteFrequency(int midiNote);

// The notes of one line over `steps` steps, or an error naming the first bad token.
Result<std::vector<SequencedNote>> ExpandTrack(const SequencerTrack& track, int steps);
// Number of tokens in a line (its own length before repetition).
int TrackLength(const SequencerTrack& track);
int SequenceSteps(const StepSequence& sequence);
float StepSeconds(const StepSequence& sequence);

// How many samples RenderSequence makes, known without rendering.
size_t SequenceSampleCount(const StepSequence& sequence, int sampleRate = AudioSampleRate);
// Renders the whole loop; notes that ring past the end wrap onto the start so the loop is seamless.
// Tracks are assumed valid (see ExpandTrack); a bad line renders silent.
std::vector<float> RenderSequence(const StepSequence& sequence, int sampleRate = AudioSampleRate);

} // namespace engine
