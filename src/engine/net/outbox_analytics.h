#pragma once

#include "engine/net/analytics.h"
#include "engine/net/http_client.h"
#include "engine/net/services_settings.h"

#include <chrono>
#include <deque>
#include <functional>

namespace engine {

// Analytics on desktop: every event is appended to a JSON-lines outbox in the data folder (with its
// time and the app instance id) and, when a measurement id and secret are set, sent in batches of
// at most 25 to the measurement protocol, one batch at a time, oldest first. A batch leaves the
// outbox only when the server took it; a failed send is retried after a growing pause. The outbox
// keeps at most `maxEvents` (the oldest go first), so it never grows without bound.
class OutboxAnalytics : public AnalyticsSink {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr size_t BatchSize = 25;

    struct Options {
        std::string outboxFile;
        std::string appInstanceId;
        ServicesSettings settings;
        size_t maxEvents = 2000;
        double retryBaseSeconds = 2;
        double retryMaxSeconds = 300;
    };

    // Reads what an earlier run left in the outbox; unreadable lines are dropped.
    OutboxAnalytics(
        HttpClient& http, Options options, Clock clock = [] { return std::chrono::steady_clock::now(); });

    void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) override;
    // Sends the next batch when one is due; call once per frame on the main thread.
    void Poll();

    size_t Pending() const { return _events.size(); }
    bool Sending() const { return _inFlight; }

private:
    struct Entry {
        uint64_t seq;
        std::string line;
    };
    void Load();
    void Rewrite();
    void Append(const std::string& line);
    void Trim();
    void SendBatch();
    void Finished(uint64_t lastSeq, const HttpResponse& response);

    HttpClient& _http;
    Options _options;
    Clock _clock;
    std::deque<Entry> _events;
    uint64_t _nextSeq = 1;
    bool _inFlight = false;
    int _failures = 0;
    std::chrono::steady_clock::time_point _nextAttempt{};
    bool _writeErrorLogged = false;
    bool _trimLogged = false;
};

} // namespace engine
