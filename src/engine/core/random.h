#pragma once

#include <cstdint>

namespace engine {

// Seedable generator (PCG32) with the engine's range conventions. The game draws only from
// Random::Global(), so one seed reproduces a fight.
class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();

    // Integer in [a, b); a when b <= a.
    int Range(int a, int b);
    // Float in [a, b] (either order).
    float Range(float a, float b);
    // Float in [0, 1].
    float Value();

    static Random& Global();

private:
    uint64_t _state = 0;
    uint64_t _inc = 0;
};

} // namespace engine
