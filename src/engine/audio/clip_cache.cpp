#include "engine/audio/private/clip_cache.h"

#include "engine/audio/synth.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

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

uint64_t Mix(uint64_t h, uint64_t word) {
    h ^= word;
    h *= 0x9e3779b97f4a7c15ULL;
    return h ^ (h >> 29);
}

} // namespace

uint64_t HashBytes(const void* bytes, size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    uint64_t h = seed;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        h = Mix(h, word);
    }
    for (; i < size; ++i) {
        h = Mix(h, p[i]);
    }
    return Mix(h, size);
}

uint64_t HashText(std::string_view text, uint64_t seed) {
    return HashBytes(text.data(), text.size(), seed);
}

uint64_t RecipeKey(std::string_view recipeJson, uint64_t baseKey) {
    uint64_t h = HashText(SynthRevision);
    h = Mix(h, static_cast<uint64_t>(AudioSampleRate));
    h = Mix(h, baseKey);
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
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // A name of its own per writer: two runs filling the same folder never write into one file.
    std::random_device entropy;
    const std::string temporary = path + ".tmp" + std::to_string(entropy());
    Header header{Magic, key, samples.size(), HashBytes(samples.data(), samples.size() * sizeof(float))};
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * sizeof(float)));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return Error::Of(ErrorCode::Io, "cannot write the sound cache entry " + temporary);
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        const std::string why = ec.message();
        std::filesystem::remove(temporary, ec);
        return Error::Of(ErrorCode::Io, "cannot replace the sound cache entry " + path + ": " + why);
    }
    return {};
}

} // namespace engine
