#include "engine/audio/audio_clip.h"

#include "engine/audio/private/clip_cache.h"
#include "engine/audio/private/synth_json.h"
#include "engine/core/engine.h"
#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

using nlohmann::json;

uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

struct ClipCacheState {
    std::string folder;
};

ClipCacheState& CacheState() {
    return Engine::Current().Service<ClipCacheState>();
}

// The rendered samples of a recipe: from the cache when it holds a sound entry for `key`, else
// rendered and offered to the cache.
template <typename Render> std::vector<float> CachedRender(uint64_t key, Render render) {
    const std::string& folder = CacheState().folder;
    if (folder.empty()) {
        return render();
    }
    const std::string path = ClipCachePath(folder, key);
    if (std::optional<std::vector<float>> cached = ReadCachedClip(path, key)) {
        return std::move(*cached);
    }
    std::vector<float> samples = render();
    (void)WriteCachedClip(path, key, samples);
    return samples;
}

// Re-pitches a recipe: oscillators by `pitch`, filters by `formant` (keeping a voice's vowel while
// its pitch rises is what makes a higher voice rather than a sped-up tape), times by `stretch`.
SynthPatch Derive(const SynthPatch& base, float pitch, float formant, float stretch, uint32_t seed) {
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
    if (source == nullptr || !source->Recipe()) {
        context.Fail("/base", "'" + base.get<std::string>() + "' is not a clip made of voices");
        return nullptr;
    }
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
    SynthPatch patch = Derive(*source->Recipe(), *pitch, *formant, *stretch, static_cast<uint32_t>(*seed));
    patch.peak = *peak;
    if (PatchLength(patch) > MaximumClipSeconds) {
        context.Fail("/stretch", "the clip would last longer than a minute");
        return nullptr;
    }
    const uint64_t key = RecipeKey(document.dump(), source->RecipeKey());
    auto clip = std::make_unique<AudioClip>(CachedRender(key, [&] { return RenderPatch(patch); }));
    clip->SetRecipe(std::move(patch), key);
    return clip;
}

std::unique_ptr<Asset> LoadClip(const json& document, AssetLoadContext& context) {
    if (document.contains("base")) {
        return LoadDerived(document, context);
    }
    if (document.contains("sequence")) {
        if (document.size() != 2) {
            context.Fail("", "a music clip holds only \"kind\" and \"sequence\"");
            return nullptr;
        }
        auto sequence = ReadStepSequence(document["sequence"], "/sequence", context);
        if (!sequence) {
            return nullptr;
        }
        return std::make_unique<AudioClip>(
            CachedRender(RecipeKey(document.dump()), [&] { return RenderSequence(*sequence); }));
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
    auto clip = std::make_unique<AudioClip>(CachedRender(key, [&] { return RenderPatch(*patch); }));
    clip->SetRecipe(std::move(*patch), key);
    return clip;
}

} // namespace

AudioClip::AudioClip(std::vector<float> samples, int sampleRate)
    : _samples(std::move(samples)), _sampleRate(sampleRate > 0 ? sampleRate : AudioSampleRate),
      _serial(NextSerial()) {}

float AudioClip::Length() const {
    return static_cast<float>(_samples.size()) / static_cast<float>(_sampleRate);
}

void SetClipCacheFolder(std::string folder) {
    CacheState().folder = std::move(folder);
}

void RegisterAudioClipKind() {
    Resources::RegisterKind(AudioClip::AssetKind, LoadClip);
}

} // namespace engine
