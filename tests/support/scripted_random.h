#pragma once

#include "engine/core/random.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace testing_support {

// While alive, the game's random numbers give the scripted draws in turn and then the last one again
// and again: a decision's roll is named by the test instead of found by trying seeds. Range(0, n)
// gives a draw below n as it is; Value() gives draw / 2^32-1.
class ScriptedRandom : public engine::RandomSource {
public:
    explicit ScriptedRandom(std::vector<uint32_t> draws) : _draws(std::move(draws)) {
        engine::Random::Global().SetSource(this);
    }
    ~ScriptedRandom() override { engine::Random::Global().SetSource(nullptr); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    uint32_t NextU32() override {
        const uint32_t draw = _draws.empty() ? 0 : _draws[_next < _draws.size() ? _next : _draws.size() - 1];
        ++_next;
        return draw;
    }
    // How many draws were taken.
    size_t Drawn() const { return _next; }

private:
    std::vector<uint32_t> _draws;
    size_t _next = 0;
};

} // namespace testing_support
