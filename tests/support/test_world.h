#pragma once

#include "engine/core/random.h"
#include "engine/core/world.h"

#include <cmath>
#include <string>
#include <vector>

namespace testing_support {

// A world that steps headless frames of a fixed 1/60 s. It starts the game's random numbers afresh, as
// the game binary does with its default seed: the tests of one program share an engine, and what an
// earlier test drew must not decide what this one's fighters and effects roll while they set up.
class TestWorld {
public:
    static constexpr float FrameDelta = 1.0f / 60.0f;

    TestWorld() { engine::Random::Global().Seed(0); }

    engine::World& world() { return _world; }
    engine::World* operator->() { return &_world; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _world.Frame(FrameDelta);
        }
    }
    // Steps until `seconds` of real time have passed.
    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / FrameDelta))); }

private:
    engine::World _world;
};

// Collects log lines while alive, ordinary lines, warnings and errors apart.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Lines() const { return _lines; }
    const std::vector<std::string>& Warnings() const { return _warnings; }
    const std::vector<std::string>& Errors() const { return _errors; }
    bool Contains(const std::string& fragment) const;

private:
    int _sink;
    std::vector<std::string> _lines;
    std::vector<std::string> _warnings;
    std::vector<std::string> _errors;
};

} // namespace testing_support
