#include "game/services/analytics_events.h"

#include "engine/net/analytics.h"

#include <vector>

namespace game {

void AnalyticsEvents::LogEvent(std::string_view name) {
    engine::AnalyticsSink::Current().LogEvent(name, {});
}

void AnalyticsEvents::LogEvent(std::string_view name, std::string_view parameter, int64_t value) {
    // The parameter list is kept from one event to the next: the menus send one at every weapon they
    // show. The sink reads it during the call only.
    thread_local std::vector<engine::AnalyticsParam> params(1);
    params[0].name.assign(parameter);
    params[0].value = value;
    engine::AnalyticsSink::Current().LogEvent(name, params);
}

} // namespace game
