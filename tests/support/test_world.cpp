/*
 * Sorts the engine's log lines into three lists by level while a LogCapture lives, so that a test
 * can search them.
 */
#include "support/test_world.h"

#include "engine/core/log.h"

namespace testing_support {

LogCapture::LogCapture() {
    // The sink holds a raw this, so the object must stay where it is until the destructor removes
    // the sink.
    _sink = engine::Log::AddSink([this](engine::Log::Level level, std::string_view text) {
        (level == engine::Log::Level::Error     ? _errors
         : level == engine::Log::Level::Warning ? _warnings
                                                : _lines)
            .emplace_back(text);
    });
}

LogCapture::~LogCapture() {
    engine::Log::RemoveSink(_sink);
}

bool LogCapture::Contains(const std::string& fragment) const {
    for (const auto* list : {&_lines, &_warnings, &_errors}) {
        for (const auto& line : *list) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

} // namespace testing_support
