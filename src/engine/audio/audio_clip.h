#pragma once

#include "engine/audio/synth.h"
#include "engine/core/asset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ClipJob;

// A sound rendered from a synthesiser recipe (kind "AudioClip"). Loading its content file only
// registers it: its length is known at once, while the samples are read from the clip cache or rendered
// on the loader's worker thread (effects at once, music once it is first played) and picked up by the
// main thread at the start of a frame (CollectLoadedClips). The game's view of a sound (when it plays, when
// it ends) depends on the length alone, so a run plays the same however fast the samples arrive. The file
// holds one of:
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
    // A clip whose `sampleCount` samples `job` is still making.
    AudioClip(size_t sampleCount, std::shared_ptr<ClipJob> job);
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    AudioClip(AudioClip&& other) noexcept;
    AudioClip& operator=(AudioClip&&) = delete;

    // Waits for the samples of a clip still loading (making them on this thread when the worker has not
    // started on them), so whoever needs them has them; the audio system never asks before IsReady.
    const std::vector<float>& Samples() const;
    bool IsReady() const { return _ready; }
    // Asks the loader for the samples now: music is loaded only once it is first asked for.
    void RequestSamples() const;
    // What makes the samples of a clip that was loaded from a recipe; null for one made from samples.
    const std::shared_ptr<ClipJob>& LoadingJob() const { return _job; }
    size_t SampleCount() const { return _sampleCount; }
    int SampleRate() const { return _sampleRate; }
    // Seconds; known before the samples are.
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
    friend void CollectLoadedClips();
    void TakeSamples() const;

    mutable std::vector<float> _samples;
    std::shared_ptr<ClipJob> _job;
    mutable bool _ready = true;
    size_t _sampleCount;
    int _sampleRate;
    uint64_t _serial;
    std::optional<SynthPatch> _recipe;
    uint64_t _recipeKey = 0;
};

// Keeps rendered clips in `folder` (made when first written) between runs, keyed by a hash of
// their recipe, so loading a clip seen before reads it instead of synthesising it; a damaged or
// stale entry is rendered again. Empty (the default) renders every clip at load.
void SetClipCacheFolder(std::string folder);

// Hands the samples the loader has finished to their clips (main thread; the audio system calls it at
// the start of every frame).
void CollectLoadedClips();
// Blocks until every clip loaded so far has its samples, music included (tools, tests, and runs that
// want every sound before they start), then collects them.
void FinishLoadingClips();

// Registers the "AudioClip" content kind with Resources.
void RegisterAudioClipKind();

} // namespace engine
