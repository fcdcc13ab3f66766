#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's plain text log: ordinary lines and error lines, written to standard output and, once a
// data folder is known, appended to its log file. Tests capture lines through a sink.
class Log {
public:
    static void Line(std::string_view text);
    static void Error(std::string_view text);

    // Appends every later line to `path` (created when missing). An empty path closes the file.
    static void OpenFile(const std::string& path);
    // Standard output can be silenced for headless tools and tests; the file and sinks still get lines.
    static void SetEcho(bool echo);
    // Error lines on the terminal read "<program>: error: <text>" once a program name is set (the
    // binaries set theirs first thing), and "error: <text>" before.
    static void SetProgramName(std::string name);

    using Sink = std::function<void(bool isError, std::string_view text)>;
    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

} // namespace engine
