#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Every clip is rendered at this rate, mono, as floats in [-1, 1].
constexpr int AudioSampleRate = 44100;

enum class Waveform { Sine, Square, Saw, Triangle, Noise };
enum class FilterMode { None, LowPass, HighPass, BandPass };

// One sounding layer of a clip: an oscillator (or noise) shaped by an envelope, a pitch sweep and a
// resonant filter. Times are seconds; frequencies Hz.
struct SynthVoice {
    Waveform wave = Waveform::Sine;
    float start = 0;       // offset from the clip start
    float duration = 0.2f; // gate: attack, decay and sustain happen inside it, release after it
    float frequency = 440;
    float frequencyEnd = 0; // 0: no sweep; otherwise an exponential glide over the gate
    float duty = 0.5f;      // pulse width of the square wave
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 1; // level held after the decay, 0..1
    float release = 0.05f;
    float gain = 1;
    FilterMode filter = FilterMode::None;
    float cutoff = 2000;
    float cutoffEnd = 0; // 0: fixed cutoff; otherwise an exponential glide over the gate
    float resonance = 0.707f;
    float vibratoRate = 0;  // Hz
    float vibratoDepth = 0; // semitones
    float drive = 0;        // soft saturation, 0 = clean
    uint32_t seed = 1;      // noise seed, so a clip renders the same every time
};

// A one-shot sound: voices mixed together, then scaled so the loudest sample reaches `peak`.
struct SynthPatch {
    std::vector<SynthVoice> voices;
    float peak = 0.9f;
};

// Seconds from the voice's start until its release has died away.
float VoiceLength(const SynthVoice& voice);
float PatchLength(const SynthPatch& patch);

// Mixes `voice` into `out` starting at sample `offset`. With `wrap` the samples past the end are
// folded back onto the start, so a looping track's release tails lead seamlessly into its first bar.
void MixVoice(const SynthVoice& voice, std::vector<float>& out, size_t offset, bool wrap, int sampleRate);

// Scales the samples so the largest magnitude equals `peak` (silence stays silence).
void Normalise(std::vector<float>& samples, float peak);

// How many samples RenderPatch makes, known without rendering.
size_t PatchSampleCount(const SynthPatch& patch, int sampleRate = AudioSampleRate);
std::vector<float> RenderPatch(const SynthPatch& patch, int sampleRate = AudioSampleRate);

} // namespace engine
