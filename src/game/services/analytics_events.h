#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The game's analytics events, sent to whatever analytics sink the app installed.
class AnalyticsEvents {
public:
    AnalyticsEvents() = delete;

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameter, int64_t value);
};

} // namespace game
