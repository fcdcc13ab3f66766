/*
 * Copies the engine's log messages into two lists, errors apart from other lines, while a capture
 * object lives. The sink holds a pointer to that object, so the destructor must remove it by the
 * id kept at registration.
 */
#include "support/test_world.h"

#include "engine/core/log.h"

namespace testing_support {

LogCapture::LogCapture() {
    _sink = engine::Log::AddSink(
        [this](bool isError, std::string_view text) { (isError ? _errors : _lines).emplace_back(text); });
}

LogCapture::~LogCapture() {
    engine::Log::RemoveSink(_sink);
}

bool LogCapture::Contains(const std::string& fragment) const {
    for (const auto* list : {&_lines, &_errors}) {
        for (const auto& line : *list) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

} // namespace testing_support
