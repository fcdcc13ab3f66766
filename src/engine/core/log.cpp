/*
 * Passes each log line to the terminal if echo is on, then to the open file, then to the sinks.
 * Line and Error differ only in the flag they hand to Write, and all settings live in one shared
 * LogState.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    FILE* file = nullptr;
    bool echo = true;
    std::string program;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

// The state is built on first use, so logging also works from the constructors of other static
// objects.
LogState& State() {
    static LogState state;
    return state;
}

void Write(bool isError, std::string_view text) {
    LogState& s = State();
    if (s.echo) {
        FILE* out = isError ? stderr : stdout;
        const std::string prefix = !isError ? "" : s.program.empty() ? "error: " : s.program + ": error: ";
        // A string_view need not end in a null character, so its length is passed as the
        // precision.
        std::fprintf(out, "%s%.*s\n", prefix.c_str(), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
    if (s.file != nullptr) {
        std::fprintf(s.file, "%s%.*s\n", isError ? "error: " : "", static_cast<int>(text.size()),
                     text.data());
        std::fflush(s.file);
    }
    // Copy so that a sink may remove itself while being called.
    auto sinks = s.sinks;
    // Sinks get the bare text and the error flag, without a prefix. One removed during this loop
    // still receives the current line, and one added starts with the next.
    for (auto& [id, sink] : sinks) {
        sink(isError, text);
    }
}

} // namespace

void Log::Line(std::string_view text) {
    Write(false, text);
}
void Log::Error(std::string_view text) {
    Write(true, text);
}

void Log::OpenFile(const std::string& path) {
    LogState& s = State();
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (!path.empty()) {
        s.file = std::fopen(path.c_str(), "a");
        if (s.file == nullptr) {
            // The file pointer is null here, so this error reaches just the terminal and the
            // sinks.
            Error("cannot open log file " + path);
        }
    }
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

void Log::SetProgramName(std::string name) {
    State().program = std::move(name);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer sink.
    const int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

} // namespace engine
