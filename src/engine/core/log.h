#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's plain text log: ordinary lines, warnings and error lines, written to standard output
// (warnings and errors to standard error) and, once a data folder is known, appended to its log file.
// Tests capture lines through a sink.
class Log {
public:
    enum class Level { Info, Warning, Error };

    static void Line(std::string_view text);
    // Something the run works around and goes on from (a recovered save, a missing optional service).
    static void Warning(std::string_view text);
    // A failure: something the run was asked for did not happen.
    static void Error(std::string_view text);

    // Appends every later line to `path` (created when missing). An empty path closes the file.
    static void OpenFile(const std::string& path);
    // Standard output can be silenced for headless tools and tests; the file and sinks still get lines.
    static void SetEcho(bool echo);
    // Error lines on the terminal read "<program>: error: <text>" once a program name is set (the
    // binaries set theirs first thing), and "error: <text>" before; warnings the same with "warning:".
    static void SetProgramName(std::string name);

    using Sink = std::function<void(Level level, std::string_view text)>;
    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

} // namespace engine
