#include "engine/core/hash.h"

#include <cstring>

namespace engine {
namespace {

// The loop below calls this inline: HashMix itself is an exported function, which a position-independent
// build calls out of line every time, and file digests hash megabytes on each cold load.
inline uint64_t Mix(uint64_t h, uint64_t word) {
    h ^= word;
    h *= 0x9e3779b97f4a7c15ULL;
    return h ^ (h >> 29);
}

} // namespace

uint64_t HashMix(uint64_t h, uint64_t word) {
    return Mix(h, word);
}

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

} // namespace engine
