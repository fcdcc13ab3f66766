/*
 * Turns a 64-bit state into 32-bit draws and builds bounded integers and floats on them. Range and
 * Value draw through NextU32, so a set source scripts them all while the generator's own state
 * stands still.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace engine {

void Random::Seed(uint64_t seed) {
    _state = 0;
    _inc = (seed << 1u) | 1u;
    Generate();
    _state += 0x853c49e6748fea9bULL ^ seed;
    Generate();
}

uint32_t Random::NextU32() {
    return _source != nullptr ? _source->NextU32() : Generate();
}

uint32_t Random::Generate() {
    const uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int a, int b) {
    if (b <= a) {
        return a;
    }
    // Widening before the subtraction keeps a span wider than an int from overflowing.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 100 the limit is 4294967200: the last 96 raw values are drawn again.
    uint64_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::Value() {
    return static_cast<float>(NextU32()) / 4294967295.0f;
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

Random& Random::Global() {
    return Engine::Current().Service<Random>();
}

} // namespace engine
