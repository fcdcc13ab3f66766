/*
 * Forwards each event to the sink current at the moment of the call, so a sink installed later
 * receives the events that follow.
 */
#include "game/services/analytics_events.h"

#include "engine/net/analytics.h"

namespace game {

void AnalyticsEvents::LogEvent(std::string_view name) {
    engine::AnalyticsSink::Current().LogEvent(name, {});
}

void AnalyticsEvents::LogEvent(std::string_view name, std::string_view parameter, int64_t value) {
    engine::AnalyticsSink::Current().LogEvent(name, {engine::AnalyticsParam{std::string(parameter), value}});
}

} // namespace game
