#include "engine/prefs/obscured_types.h"

#include <sodium.h>

namespace engine {

// Masks only need to differ per value and per run, not to be secret against a debugger, so a fast
// generator seeded once from the system's randomness serves (constructing values is frequent).
std::uint32_t NewObscureMask() {
    static std::uint64_t state = [] {
        std::uint64_t seed = 0;
        if (sodium_init() < 0) {
            seed = reinterpret_cast<std::uintptr_t>(&seed);
        } else {
            randombytes_buf(&seed, sizeof seed);
        }
        return seed | 1u;
    }();
    std::uint32_t mask = 0;
    while (mask == 0) {
        // xorshift64*
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        mask = static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 32);
    }
    return mask;
}

} // namespace engine
