#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// A 64-bit hash of `bytes`, continuing from `seed`; every changed word changes it. Not for secrets:
// it names cache entries and checks that one came back whole.
uint64_t HashBytes(const void* bytes, size_t size, uint64_t seed = 0xcbf29ce484222325ULL);
uint64_t HashText(std::string_view text, uint64_t seed = 0xcbf29ce484222325ULL);
// Folds one more word into a hash.
uint64_t HashMix(uint64_t hash, uint64_t word);

} // namespace engine
