#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct AnalyticsParam {
    std::string name;
    std::variant<int64_t, double, std::string> value;
};

// Where analytics events go. The game reaches it through AnalyticsSink::Current(), which drops
// events until the app (or a test) installs a sink.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) = 0;

    static AnalyticsSink& Current();
    // Not owned; null restores the default, which drops events.
    static void SetCurrent(AnalyticsSink* sink);
};

// Test double: remembers every event.
class RecordingAnalytics : public AnalyticsSink {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParam> params;
    };
    void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) override {
        _events.push_back(Event{std::string(name), params});
    }
    const std::vector<Event>& Events() const { return _events; }

private:
    std::vector<Event> _events;
};

// A revenue event for the attribution service: the event token names the event in its dashboard.
struct AttributionRevenue {
    std::string eventToken;
    double revenue = 0;
    std::string currency;
    std::string transactionId;
};

// Where attribution events go (AttributionSink::Current()). Without one installed the event is a log
// line, as on desktop, which has no attribution service.
class AttributionSink {
public:
    virtual ~AttributionSink() = default;
    virtual void TrackRevenue(const AttributionRevenue& event) = 0;

    static AttributionSink& Current();
    // Not owned; null restores the default, which logs the event.
    static void SetCurrent(AttributionSink* sink);
};

// Test double: remembers every attribution event.
class RecordingAttribution : public AttributionSink {
public:
    void TrackRevenue(const AttributionRevenue& event) override { _events.push_back(event); }
    const std::vector<AttributionRevenue>& Events() const { return _events; }

private:
    std::vector<AttributionRevenue> _events;
};

} // namespace engine
