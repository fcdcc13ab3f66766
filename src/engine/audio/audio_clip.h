#pragma once

#include "engine/audio/synth.h"
#include "engine/core/asset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A sound rendered once, when its content file is loaded, from a synthesiser recipe (kind
// "AudioClip"). The file holds one of:
//   {"voices": [voice, ...], "peak": 0.9}                    a one-shot of mixed voices
//   {"base": "Audio/Sfx/Hurt", "pitch": 1.5, "formant": 1.2,  another clip's voices, re-pitched:
//    "stretch": 1.0, "seed": 2}                              pitch scales the oscillators, formant
//                                                            the filters, stretch the times
//   {"sequence": {"bpm", "stepsPerBeat", "steps", "peak",     a looping piece of music
//                 "tracks": [{"instrument": voice, "notes", "gain"}]}}
// A voice is {"wave": "sine|square|saw|triangle|noise", "start", "duration", "frequency",
// "frequencyEnd", "duty", "attack", "decay", "sustain", "release", "gain",
// "filter": "none|lowpass|highpass|bandpass", "cutoff", "cutoffEnd", "resonance", "vibratoRate",
// "vibratoDepth", "drive", "seed"}; every key is optional (see SynthVoice). In an instrument,
// "duration" is the fraction of the note's length that the note is held.
class AudioClip : public Asset {
    KA_ASSET(AudioClip)
public:
    explicit AudioClip(std::vector<float> samples, int sampleRate = AudioSampleRate);

    const std::vector<float>& Samples() const { return _samples; }
    int SampleRate() const { return _sampleRate; }
    // Seconds.
    float Length() const;
    // Unique for the life of the process, so an output can cache converted data without trusting
    // that an address is never reused.
    uint64_t Serial() const { return _serial; }

    // The voices this clip was rendered from, for clips derived from it; absent for music.
    const std::optional<SynthPatch>& Recipe() const { return _recipe; }
    // `key` names the recipe in the clip cache, so a clip derived from this one has a key of its own.
    void SetRecipe(SynthPatch recipe, uint64_t key = 0) {
        _recipe = std::move(recipe);
        _recipeKey = key;
    }
    uint64_t RecipeKey() const { return _recipeKey; }

private:
    std::vector<float> _samples;
    int _sampleRate;
    uint64_t _serial;
    std::optional<SynthPatch> _recipe;
    uint64_t _recipeKey = 0;
};

// Keeps rendered clips in `folder` (made when first written) between runs, keyed by a hash of
// their recipe, so loading a clip seen before reads it instead of synthesising it; a damaged or
// stale entry is rendered again. Empty (the default) renders every clip at load.
void SetClipCacheFolder(std::string folder);

// Registers the "AudioClip" content kind with Resources.
void RegisterAudioClipKind();

} // namespace engine
