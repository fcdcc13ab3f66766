#pragma once

#include "engine/core/error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<int> frames;
    uint64_t seed = 0;
    std::string scene;
    std::string inputFile;
    std::string dumpStateFile;
    int dumpEvery = 0;
    std::string dataDir;
    std::string contentDir;
    std::string screenshotFile;
    std::optional<int> screenshotAt;
};

// Parses the arguments after the program name; a bad command line is a BadInput error saying why.
engine::Result<Options> ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

} // namespace app
