#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>

namespace engine {

// The measurement protocol's documented limits. An event that breaks one never goes out as it is.
struct MeasurementRules {
    static constexpr size_t MaxEventsPerRequest = 25;
    static constexpr size_t MaxParamsPerEvent = 25;
    static constexpr size_t MaxNameLength = 40;
    static constexpr size_t MaxValueLength = 100; // characters
    // The request body must stay under 130 kB.
    static constexpr size_t MaxBodyBytes = 130000;
    // Events are accepted up to 72 hours after they happened.
    static constexpr int64_t MaxAgeMicros = int64_t{72} * 3600 * 1000000;
    // Every event carries these two, so that it shows in reports; they count towards its 25.
    static constexpr const char* SessionParam = "session_id";
    static constexpr const char* EngagementParam = "engagement_time_msec";
    static constexpr size_t MaxGameParams = MaxParamsPerEvent - 2;

    // Letters, digits and underscores, starting with a letter, at most 40.
    static bool IsWellFormedName(const std::string& name);
    static bool IsReservedEventName(const std::string& name);
    static bool IsReservedParamName(const std::string& name);
};

// Brings `event` ({"name", "params"}) within the rules: an event whose name breaks them is refused
// (false); a parameter whose name breaks them, or whose value is neither a string nor a number, is
// dropped; a string longer than 100 characters is cut; parameters beyond the 23 the game may carry
// are dropped. Each fault writes one log line naming the rule.
bool CheckEvent(nlohmann::json& event);

} // namespace engine
