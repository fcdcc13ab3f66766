// The game's command line: one argument per input line.
#include "app/command_line.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> args;
    // Input past the first 64 lines is ignored, which bounds the argument list; an empty line
    // still counts as an empty argument.
    for (std::string line; std::getline(lines, line) && args.size() < 64;) {
        args.push_back(line);
    }
    (void)app::ParseCommandLine(args);
    return 0;
}
