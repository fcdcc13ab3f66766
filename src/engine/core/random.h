#pragma once

#include <cstdint>

namespace engine {

// Where a Random's raw draws come from instead of its own generator: a test scripts the rolls a
// decision sees (Range(0, 100) gives a drawn value below 100 as it is).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t NextU32() = 0;
};

// Seedable generator (PCG32) with the engine's range conventions. The game draws only from
// Random::Global(), so one seed reproduces a fight.
class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Draws from `source` (not owned) until it is taken back with nullptr; seeding leaves it in place.
    void SetSource(RandomSource* source) { _source = source; }

    // Integer in [a, b); a when b <= a.
    int Range(int a, int b);
    // Float in [a, b] (either order).
    float Range(float a, float b);
    // Float in [0, 1].
    float Value();

    static Random& Global();

private:
    uint32_t Generate();

    uint64_t _state = 0;
    uint64_t _inc = 0;
    RandomSource* _source = nullptr;
};

} // namespace engine
