#include "engine/core/hash.h"

#include <cstring>

namespace engine {
namespace {

// HashBytes calls this inline: HashMix itself is an exported function, which a position-independent
// build calls out of line every time.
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
    // Four lanes take the words in turn, so their multiplications overlap instead of each waiting for
    // the last: a cold load hashes megabytes (every file's text, every cache entry's body).
    uint64_t lanes[4] = {seed, seed ^ 0x243f6a8885a308d3ULL, seed ^ 0x13198a2e03707344ULL,
                         seed ^ 0xa4093822299f31d0ULL};
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (size_t lane = 0; lane < 4; ++lane) {
            uint64_t word = 0;
            std::memcpy(&word, p + i + 8 * lane, 8);
            lanes[lane] = Mix(lanes[lane], word);
        }
    }
    uint64_t h = Mix(Mix(Mix(lanes[0], lanes[1]), lanes[2]), lanes[3]);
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
