/*
 * Names and stores rendered clips as cache entries: the key made from a recipe becomes the file
 * name and is also passed along when the entry is read or written.
 */
#include "engine/audio/private/clip_cache.h"

#include "engine/audio/synth.h"
#include "engine/core/cache_file.h"

#include <cstdio>
#include <string_view>

namespace engine {
namespace {

constexpr CacheMagic Magic = {'K', 'A', 'C', 'L', 'I', 'P', '1', '\0'};
// Bump when the synthesiser's output changes for the same recipe, so old entries are rendered anew.
constexpr std::string_view SynthRevision = "synth 1";

} // namespace

uint64_t RecipeKey(std::string_view recipeJson, uint64_t baseKey) {
    // Each result feeds the next step, so the revision, sample rate, base clip and recipe text all
    // shape the key.
    uint64_t h = HashText(SynthRevision);
    h = HashMix(h, static_cast<uint64_t>(AudioSampleRate));
    h = HashMix(h, baseKey);
    return HashText(recipeJson, h);
}

std::string ClipCachePath(const std::string& folder, uint64_t key) {
    // The name needs 23 bytes with its terminator; key 255 gives "/00000000000000ff.clip".
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx.clip", static_cast<unsigned long long>(key));
    return folder + name;
}

std::optional<std::vector<float>> ReadCachedClip(const std::string& path, uint64_t key) {
    return ReadCacheEntry<std::vector<float>>(path, Magic, key);
}

Result<void> WriteCachedClip(const std::string& path, uint64_t key, const std::vector<float>& samples) {
    return WriteCacheEntry(path, Magic, key, samples, "sound cache entry");
}

} // namespace engine
