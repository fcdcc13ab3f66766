/*
 * Turns clip documents into AudioClip objects whose samples arrive later. LoadClip picks one of
 * three forms, checks it, works out the sample count and cache key, and hands a render closure to
 * QueueClip, which shares one ClipJob between the clip and the loader. The clip points at the job
 * for its samples and the job points back at its owner, so construction, move and destruction must
 * keep both ends in step. Samples enter the clip through TakeSamples, either when finished jobs
 * are collected or when a caller needs them sooner.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/private/clip_cache.h"
#include "engine/audio/private/clip_loader.h"
#include "engine/audio/private/synth_json.h"
#include "engine/core/engine.h"
#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

namespace engine {
namespace {

using nlohmann::json;

uint64_t NextSerial() {
    // Atomic, so clips made on different threads still get different numbers.
    static std::atomic<uint64_t> next{1};
    return next++;
}

struct ClipCacheState {
    std::string folder;
};

ClipCacheState& CacheState() {
    return Engine::Current().Service<ClipCacheState>();
}

// A clip of `sampleCount` samples whose samples the loader reads from the cache entry for `key` or,
// without a good one, renders and offers to the cache. `render` owns what it renders from: it runs on
// the worker after the content document is gone.
std::unique_ptr<AudioClip> QueueClip(uint64_t key, size_t sampleCount, bool music,
                                     std::function<std::vector<float>()> render) {
    const std::string& folder = CacheState().folder;
    auto job = std::make_shared<ClipJob>(std::move(render),
                                         folder.empty() ? std::string() : ClipCachePath(folder, key), key,
                                         sampleCount, music);
    // The clip takes its share of the job, and becomes its owner, before the job is moved into the
    // loader; swapping these two steps would give the clip a null job.
    auto clip = std::make_unique<AudioClip>(sampleCount, job);
    CurrentClipLoader().Register(std::move(job));
    return clip;
}

// Re-pitches a recipe: oscillators by `pitch`, filters by `formant` (keeping a voice's vowel while
// its pitch rises is what makes a higher voice rather than a sped-up tape), times by `stretch`.
SynthPatch Derive(const SynthPatch& base, float pitch, float formant, float stretch, uint32_t seed) {
    // Works on a copy, so the base clip's recipe stays as it was. With pitch 2 and stretch 0.5, a
    // 440 Hz voice lasting 1 second becomes 880 Hz for half a second.
    SynthPatch patch = base;
    for (SynthVoice& v : patch.voices) {
        v.frequency *= pitch;
        v.frequencyEnd *= pitch;
        v.cutoff *= formant;
        v.cutoffEnd *= formant;
        v.start *= stretch;
        v.duration *= stretch;
        v.attack *= stretch;
        v.decay *= stretch;
        v.release *= stretch;
        // Added rather than assigned, so voices with different seeds stay different from one
        // another and a seed of 0 changes nothing.
        v.seed += seed;
    }
    return patch;
}

std::unique_ptr<Asset> LoadDerived(const json& document, AssetLoadContext& context) {
    for (auto it = document.begin(); it != document.end(); ++it) {
        static const char* const keys[] = {"kind", "base", "pitch", "formant", "stretch", "seed", "peak"};
        if (std::find(std::begin(keys), std::end(keys), it.key()) == std::end(keys)) {
            context.Fail("/" + it.key(), "unknown key '" + it.key() + "'");
            return nullptr;
        }
    }
    const json& base = document["base"];
    if (!base.is_string()) {
        context.Fail("/base", "expected the resource path of another clip");
        return nullptr;
    }
    AudioClip* source = Resources::Load<AudioClip>(base.get<std::string>());
    // A music clip has no recipe and is refused here. A derived clip has one, so it can be the
    // base of another.
    if (source == nullptr || !source->Recipe()) {
        context.Fail("/base", "'" + base.get<std::string>() + "' is not a clip made of voices");
        return nullptr;
    }
    // An absent key yields the fallback unchecked; a value of the wrong type or out of range fails
    // the context and yields nullopt, which the caller tests once after reading all five.
    auto number = [&](const char* key, float fallback, float low, float high) -> std::optional<float> {
        if (!document.contains(key)) {
            return fallback;
        }
        const json& v = document[key];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low ||
            v.get<double>() > high) {
            context.Fail(std::string("/") + key,
                         "expected a number from " + std::to_string(low) + " to " + std::to_string(high));
            return std::nullopt;
        }
        return v.get<float>();
    };
    const auto pitch = number("pitch", 1, 0.1f, 10);
    const auto formant = number("formant", 1, 0.1f, 10);
    const auto stretch = number("stretch", 1, 0.1f, 10);
    const auto seed = number("seed", 0, 0, 1e6f);
    const auto peak = number("peak", source->Recipe()->peak, 0.01f, 1);
    if (!pitch || !formant || !stretch || !seed || !peak) {
        return nullptr;
    }
    // The cast drops any fraction, so a seed of 2.7 acts as 2.
    SynthPatch patch = Derive(*source->Recipe(), *pitch, *formant, *stretch, static_cast<uint32_t>(*seed));
    patch.peak = *peak;
    // Measured after stretching, since a base within the limit can outgrow it: 20 seconds at
    // stretch 4 would last 80.
    if (PatchLength(patch) > MaximumClipSeconds) {
        context.Fail("/stretch", "the clip would last longer than a minute");
        return nullptr;
    }
    // The document names its base only by path, so the base's key is mixed in: when the base's
    // recipe changes, this clip's key changes with it and the old cache entry is not reused.
    const uint64_t key = RecipeKey(document.dump(), source->RecipeKey());
    // The closure copies the patch, which leaves the original free to be moved into the clip on
    // the next line.
    auto clip = QueueClip(key, PatchSampleCount(patch), false, [patch] { return RenderPatch(patch); });
    clip->SetRecipe(std::move(patch), key);
    return clip;
}

std::unique_ptr<Asset> LoadClip(const json& document, AssetLoadContext& context) {
    if (document.contains("base")) {
        return LoadDerived(document, context);
    }
    if (document.contains("sequence")) {
        // Two entries are "kind" and "sequence", so any further key is a fault.
        if (document.size() != 2) {
            context.Fail("", "a music clip holds only \"kind\" and \"sequence\"");
            return nullptr;
        }
        auto sequence = ReadStepSequence(document["sequence"], "/sequence", context);
        if (!sequence) {
            return nullptr;
        }
        // Counted in a statement of its own because the call below moves the sequence into the
        // closure.
        const size_t count = SequenceSampleCount(*sequence);
        return QueueClip(RecipeKey(document.dump()), count, true,
                         [sequence = std::move(*sequence)] { return RenderSequence(sequence); });
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "kind" && it.key() != "voices" && it.key() != "peak") {
            context.Fail("/" + it.key(),
                         "unknown key '" + it.key() + "' (expected voices, base or sequence)");
            return nullptr;
        }
    }
    auto patch = ReadSynthPatch(document, context);
    if (!patch) {
        return nullptr;
    }
    const uint64_t key = RecipeKey(document.dump());
    auto clip =
        QueueClip(key, PatchSampleCount(*patch), false, [recipe = *patch] { return RenderPatch(recipe); });
    clip->SetRecipe(std::move(*patch), key);
    return clip;
}

} // namespace

// _samples is declared before _sampleCount, so the count is read from the filled member. A rate of
// zero or less falls back to AudioSampleRate, which keeps Length from dividing by zero.
AudioClip::AudioClip(std::vector<float> samples, int sampleRate)
    : _samples(std::move(samples)), _sampleCount(_samples.size()),
      _sampleRate(sampleRate > 0 ? sampleRate : AudioSampleRate), _serial(NextSerial()) {}

// _ready tests the member because the parameter has already been moved from; a clip without a job
// has nothing to wait for.
AudioClip::AudioClip(size_t sampleCount, std::shared_ptr<ClipJob> job)
    : _job(std::move(job)), _ready(_job == nullptr), _sampleCount(sampleCount), _sampleRate(AudioSampleRate),
      _serial(NextSerial()) {
    if (_job) {
        _job->SetOwner(this);
    }
}

AudioClip::AudioClip(AudioClip&& other) noexcept
    : Asset(other), _samples(std::move(other._samples)), _job(std::move(other._job)), _ready(other._ready),
      _sampleCount(other._sampleCount), _sampleRate(other._sampleRate), _serial(other._serial),
      _recipe(std::move(other._recipe)), _recipeKey(other._recipeKey) {
    other._ready = true; // what is left behind is an empty clip, not one waiting for samples
    // The job still points at the old object and must follow the move. The old clip's job pointer
    // is now null, so its destructor leaves the job alone.
    if (_job) {
        _job->SetOwner(this);
    }
}

AudioClip::~AudioClip() {
    if (_job) {
        // The loader may still hold the job, so the back pointer is cleared first;
        // CollectLoadedClips then skips it instead of reaching a destroyed clip.
        _job->SetOwner(nullptr);
        _job->Abandon();
    }
}

// Fetches the samples at most once, since _ready turns later calls into no-ops. _samples and
// _ready change here without a lock, so calls belong on the main thread.
void AudioClip::TakeSamples() const {
    if (!_ready) {
        _samples = _job->Wait();
        _ready = true;
    }
}

void AudioClip::RequestSamples() const {
    if (!_ready) {
        CurrentClipLoader().Request(_job);
    }
}

const std::vector<float>& AudioClip::Samples() const {
    TakeSamples();
    return _samples;
}

ClipLoader& CurrentClipLoader() {
    return Engine::Current().Service<ClipLoader>();
}

float AudioClip::Length() const {
    return static_cast<float>(_sampleCount) / static_cast<float>(_sampleRate);
}

void CollectLoadedClips() {
    for (const std::shared_ptr<ClipJob>& job : CurrentClipLoader().TakeFinished()) {
        if (AudioClip* clip = job->Owner()) {
            clip->TakeSamples();
        }
    }
}

// The order matters: RequestAll brings in music that was not yet asked for, WaitIdle lets the work
// end, and only then is there a full set to collect.
void FinishLoadingClips() {
    CurrentClipLoader().RequestAll();
    CurrentClipLoader().WaitIdle();
    CollectLoadedClips();
}

void SetClipCacheFolder(std::string folder) {
    // QueueClip reads the folder as each clip is loaded, so a change affects later loads and
    // leaves jobs already made with their old path.
    CacheState().folder = std::move(folder);
}

void RegisterAudioClipKind() {
    Resources::RegisterKind(AudioClip::AssetKind, LoadClip);
}

} // namespace engine
