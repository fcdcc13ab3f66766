#pragma once

// Running the real game binary from a test (the test target defines KA_GAME_BINARY) and reading back
// what it wrote.

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace testing_support {

// Runs the game with `arguments`, its output discarded; the exit code, or -1 when it did not exit.
inline int RunGame(const std::string& arguments) {
    const std::string command = std::string(KA_GAME_BINARY) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The documents of a --dump-every file, one a line.
inline std::vector<nlohmann::json> ReadDumpLines(const std::string& path) {
    std::vector<nlohmann::json> documents;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        documents.push_back(nlohmann::json::parse(line));
    }
    return documents;
}

} // namespace testing_support
