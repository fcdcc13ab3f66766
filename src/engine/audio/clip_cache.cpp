#include "engine/audio/private/clip_cache.h"

#include "engine/audio/synth.h"
#include "engine/core/cache_file.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

constexpr std::array<char, 8> Magic = {'K', 'A', 'C', 'L', 'I', 'P', '1', '\0'};
// Bump when the synthesiser's output changes for the same recipe, so old entries are rendered anew.
constexpr std::string_view SynthRevision = "synth 1";

struct Header {
    std::array<char, 8> magic;
    uint64_t key;
    uint64_t count;
    uint64_t checksum;
};
static_assert(sizeof(Header) == 32, "the header is written as it lies in memory");

} // namespace

uint64_t RecipeKey(std::string_view recipeJson, uint64_t baseKey) {
    uint64_t h = HashText(SynthRevision);
    h = HashMix(h, static_cast<uint64_t>(AudioSampleRate));
    h = HashMix(h, baseKey);
    return HashText(recipeJson, h);
}

std::string ClipCachePath(const std::string& folder, uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx.clip", static_cast<unsigned long long>(key));
    return folder + name;
}

std::optional<std::vector<float>> ReadCachedClip(const std::string& path, uint64_t key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    Header header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != Magic ||
        header.key != key) {
        return std::nullopt;
    }
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is checked before anything is allocated, so a damaged count cannot ask for gigabytes.
    if (ec || header.count > (size - sizeof header) / sizeof(float) ||
        size != sizeof header + header.count * sizeof(float)) {
        return std::nullopt;
    }
    std::vector<float> samples(header.count);
    if (!in.read(reinterpret_cast<char*>(samples.data()),
                 static_cast<std::streamsize>(samples.size() * sizeof(float)))) {
        return std::nullopt;
    }
    if (HashBytes(samples.data(), samples.size() * sizeof(float)) != header.checksum) {
        return std::nullopt;
    }
    return samples;
}

Result<void> WriteCachedClip(const std::string& path, uint64_t key, const std::vector<float>& samples) {
    const Header header{Magic, key, samples.size(),
                        HashBytes(samples.data(), samples.size() * sizeof(float))};
    return ReplaceFile(path, {reinterpret_cast<const char*>(&header), sizeof header},
                       {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float)},
                       "sound cache entry");
}

} // namespace engine
