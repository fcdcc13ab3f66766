/*
 * Holds the process-wide attribution sink, which starts as one that writes each revenue event to
 * the log until another is installed.
 */
#include "engine/core/log.h"
#include "engine/net/analytics.h"

#include <cstdio>

namespace engine {
namespace {

class LoggingAttribution : public AttributionSink {
public:
    void TrackRevenue(const AttributionRevenue& event) override {
        char revenue[32];
        std::snprintf(revenue, sizeof revenue, "%.6g", event.revenue);
        Log::Line(std::string("attribution: ad revenue ") + revenue + " " + event.currency +
                  (event.eventToken.empty() ? " (no event token set)" : ""));
    }
};

LoggingAttribution g_loggingAttribution;
AttributionSink* g_attribution = &g_loggingAttribution;

} // namespace

AttributionSink& AttributionSink::Current() {
    return *g_attribution;
}

void AttributionSink::SetCurrent(AttributionSink* sink) {
    // Falling back to the built-in sink keeps the pointer non-null, which Current() relies on when
    // it dereferences it.
    g_attribution = sink != nullptr ? sink : &g_loggingAttribution;
}

} // namespace engine
