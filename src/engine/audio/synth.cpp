/*
 * Turns voice descriptions into mono float samples. RenderPatch sizes a buffer from the patch
 * length, adds each voice at its start offset through MixVoice, then scales the sum to the patch's
 * peak. For each sample MixVoice runs oscillator, filter, drive and envelope in that order. Phase,
 * filter memory and noise generator carry over from sample to sample but live inside one call, so
 * voices share nothing but the buffer they add to.
 */
#include "engine/audio/synth.h"

#include "engine/core/math.h"
#include "engine/core/random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Band-limited step correction: without it saw and square waves alias audibly at high pitches.
float PolyBlep(float t, float dt) {
    // Just after the wrap the correction climbs from -1 to 0 over one sample's worth of phase.
    // With dt 0.1, phase 0.05 gives t = 0.5 and a result of -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    // Just before the wrap t runs from -1 to 0 and the correction climbs from 0 to 1.
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Oscillator(Waveform wave, float phase, float dt, float duty, Random& noise) {
    switch (wave) {
    case Waveform::Sine:
        return std::sin(2.0f * Pi * phase);
    case Waveform::Square: {
        float value = phase < duty ? 1.0f : -1.0f;
        value += PolyBlep(phase, dt);
        // The falling edge sits at phase == duty. Shifting by 1 - duty moves it to the wrap point,
        // where the same correction applies, subtracted because this edge goes down.
        float shifted = phase + 1.0f - duty;
        shifted -= std::floor(shifted);
        value -= PolyBlep(shifted, dt);
        return value;
    }
    case Waveform::Saw:
        return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    case Waveform::Triangle:
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Waveform::Noise:
        return noise.Value() * 2.0f - 1.0f;
    }
    return 0.0f;
}

// Level of the attack-decay-sustain part at `s` seconds into the gate.
float GateLevel(const SynthVoice& v, float s) {
    if (s < v.attack) {
        // For s at or above 0, a zero attack skips this division, and a zero decay skips the one
        // below.
        return s / v.attack;
    }
    s -= v.attack;
    if (s < v.decay) {
        return 1.0f - (1.0f - v.sustain) * (s / v.decay);
    }
    return v.sustain;
}

float Envelope(const SynthVoice& v, float s) {
    if (s < v.duration) {
        return GateLevel(v, s);
    }
    // The release starts from the level reached when the gate closed, not from sustain, so a gate
    // shorter than the attack doesn't jump. Attack 0.2 with duration 0.1 closes at 0.5, and
    // halfway through the release gives 0.5 * 0.25 = 0.125.
    const float level = GateLevel(v, v.duration);
    if (v.release <= 0.0f) {
        return 0.0f;
    }
    const float x = 1.0f - (s - v.duration) / v.release;
    // A squared fall sounds like a natural decay; a straight line ends in an audible corner.
    return x <= 0.0f ? 0.0f : level * x * x;
}

// Zero-delay-feedback state-variable filter: stable for any cutoff and resonance we glide through.
struct StateVariableFilter {
    // Filter memory between samples. Tune leaves it alone and changes only the coefficients, so a
    // glide carries on from the current state.
    float ic1 = 0, ic2 = 0;
    float a1 = 0, a2 = 0, a3 = 0, k = 1;

    void Tune(float cutoff, float resonance, int sampleRate) {
        // The tangent below grows without limit towards half the sample rate, so the cutoff stops
        // at 0.49 of it: 21609 Hz at 44100.
        const float nyquistSafe = 0.49f * static_cast<float>(sampleRate);
        const float fc = std::clamp(cutoff, 10.0f, nyquistSafe);
        const float g = std::tan(Pi * fc / static_cast<float>(sampleRate));
        k = 1.0f / std::max(resonance, 0.05f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Process(float v0, FilterMode mode) {
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        switch (mode) {
        case FilterMode::LowPass:
            return v2;
        case FilterMode::HighPass:
            return v0 - k * v1 - v2;
        case FilterMode::BandPass:
            return v1;
        case FilterMode::None:
            break;
        }
        return v0;
    }
};

// Recomputing the filter's tangent every sample is the costliest step of a render; a glide retuned
// every few milliseconds is inaudibly different.
constexpr int FilterRetuneInterval = 32;

} // namespace

float VoiceLength(const SynthVoice& voice) {
    return std::max(0.0f, voice.duration) + std::max(0.0f, voice.release);
}

// The latest voice end, with a negative start counted as 0. Starts of 0 and 0.5 with lengths 1 and
// 0.8 give 1.3 seconds.
float PatchLength(const SynthPatch& patch) {
    float length = 0;
    for (const SynthVoice& v : patch.voices) {
        length = std::max(length, std::max(0.0f, v.start) + VoiceLength(v));
    }
    return length;
}

void MixVoice(const SynthVoice& voice, std::vector<float>& out, size_t offset, bool wrap, int sampleRate) {
    if (out.empty() || voice.gain == 0.0f || sampleRate <= 0) {
        return;
    }
    const float rate = static_cast<float>(sampleRate);
    const size_t count = static_cast<size_t>(VoiceLength(voice) * rate);
    // At least one sample long, so a zero duration doesn't divide by zero in gateProgress.
    const float gate = std::max(voice.duration, 1.0f / rate);
    const bool sweep = voice.frequencyEnd > 0.0f && voice.frequency > 0.0f;
    // Gliding in the logarithm gives equal pitch steps in equal times: from 440 to 880 Hz, the
    // halfway point is about 622 Hz.
    const float pitchGlide = sweep ? std::log(voice.frequencyEnd / voice.frequency) : 0.0f;
    const bool filterGlide = voice.cutoffEnd > 0.0f && voice.cutoff > 0.0f;
    const float cutoffGlide = filterGlide ? std::log(voice.cutoffEnd / voice.cutoff) : 0.0f;
    const float driveGain = 1.0f + 8.0f * std::max(0.0f, voice.drive);
    // Scales the saturated signal so that an input of 1 still comes out as 1.
    const float driveNorm = voice.drive > 0.0f ? 1.0f / std::tanh(driveGain) : 1.0f;

    Random noise(voice.seed);
    StateVariableFilter filter;
    float phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float s = static_cast<float>(i) / rate;
        // Stays at 1 through the release, so pitch and cutoff hold their end values there.
        const float gateProgress = std::min(s, gate) / gate;
        float frequency = voice.frequency * (sweep ? std::exp(pitchGlide * gateProgress) : 1.0f);
        if (voice.vibratoDepth != 0.0f) {
            frequency *= std::exp2(voice.vibratoDepth / 12.0f * std::sin(2.0f * Pi * voice.vibratoRate * s));
        }
        const float dt = std::clamp(frequency / rate, 0.0f, 0.5f);
        float sample = Oscillator(voice.wave, phase, std::max(dt, 1e-6f), voice.duty, noise);
        phase += dt;
        phase -= std::floor(phase);

        if (voice.filter != FilterMode::None) {
            // True at i = 0, so the filter has its coefficients before the first Process call.
            if (i % FilterRetuneInterval == 0) {
                const float cutoff =
                    voice.cutoff * (filterGlide ? std::exp(cutoffGlide * gateProgress) : 1.0f);
                filter.Tune(cutoff, voice.resonance, sampleRate);
            }
            sample = filter.Process(sample, voice.filter);
        }
        if (voice.drive > 0.0f) {
            sample = std::tanh(sample * driveGain) * driveNorm;
        }
        // Applied after the drive, so the fade doesn't change how strongly the signal saturates.
        sample *= Envelope(voice, s) * voice.gain;

        size_t index = offset + i;
        if (index >= out.size()) {
            if (!wrap) {
                break;
            }
            // The modulo also covers tails longer than the whole buffer. With 100 samples, offset
            // 90 and i = 25 land on 15.
            index %= out.size();
        }
        out[index] += sample;
    }
}

void Normalise(std::vector<float>& samples, float peak) {
    float largest = 0;
    for (float s : samples) {
        largest = std::max(largest, std::fabs(s));
    }
    // Near silence is left as it is, since the division below would blow it up or fail on zero.
    if (largest < 1e-9f) {
        return;
    }
    const float scale = peak / largest;
    for (float& s : samples) {
        s *= scale;
    }
}

size_t PatchSampleCount(const SynthPatch& patch, int sampleRate) {
    return static_cast<size_t>(std::ceil(PatchLength(patch) * static_cast<float>(sampleRate)));
}

std::vector<float> RenderPatch(const SynthPatch& patch, int sampleRate) {
    std::vector<float> samples(PatchSampleCount(patch, sampleRate), 0.0f);
    for (const SynthVoice& voice : patch.voices) {
        const size_t offset =
            static_cast<size_t>(std::max(0.0f, voice.start) * static_cast<float>(sampleRate));
        MixVoice(voice, samples, offset, false, sampleRate);
    }
    Normalise(samples, patch.peak);
    return samples;
}

} // namespace engine
