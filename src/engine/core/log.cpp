/*
 * Sends each log line to the terminal, the open log file and the registered sinks, in that order.
 * The public calls only pick a level or change the one shared LogState, which Write reads afresh
 * for each line, so a changed setting applies from the next line on.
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

LogState& State() {
    // Built on first use, so logging works even from another file's static initialisers.
    static LogState state;
    return state;
}

const char* LevelPrefix(Log::Level level) {
    switch (level) {
    case Log::Level::Warning:
        return "warning: ";
    case Log::Level::Error:
        return "error: ";
    case Log::Level::Info:
        break;
    }
    return "";
}

void Write(Log::Level level, std::string_view text) {
    LogState& s = State();
    const char* prefix = LevelPrefix(level);
    if (s.echo) {
        FILE* out = level == Log::Level::Info ? stdout : stderr;
        // Only the terminal line carries the program name; the file and the sinks do without it,
        // and sinks get no level prefix either.
        const std::string program = level == Log::Level::Info || s.program.empty() ? "" : s.program + ": ";
        // A string_view need not end in a null character, so the length is passed as the
        // precision.
        std::fprintf(out, "%s%s%.*s\n", program.c_str(), prefix, static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
    if (s.file != nullptr) {
        std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
    }
    // Copy so that a sink may remove itself while being called.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) {
        sink(level, text);
    }
}

} // namespace

void Log::Line(std::string_view text) {
    Write(Level::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(Level::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(Level::Error, text);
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
            // The file pointer is null here, so this warning reaches just the terminal, if echo is
            // on, and the sinks.
            Warning("cannot open log file " + path + "; the log goes to the terminal only");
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
    // Ids count up from 1 and are not reused, so a stale id removes nothing.
    const int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

} // namespace engine
