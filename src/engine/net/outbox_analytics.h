#pragma once

#include "engine/net/analytics.h"
#include "engine/net/http_client.h"
#include "engine/net/services_settings.h"

#include <chrono>
#include <deque>
#include <functional>

namespace engine {

// Analytics on desktop: every event is checked against the measurement protocol's limits (see
// measurement_rules.h), then appended to a JSON-lines outbox in the data folder (with its time, the
// app instance id and the session's two parameters) and, when an app stream and secret are set, sent
// to the measurement protocol as that app's events, one request at a time, oldest first: at most 25
// events and under 130 kB a request. Events older than 72 hours, which the protocol would discard,
// are dropped; a time in the future is sent as now. A request leaves the outbox only when the server
// took it; a 429 or 503 with Retry-After waits as told, any other failure is retried after a growing
// pause. The outbox keeps at most `maxEvents` (the oldest go first).
class OutboxAnalytics : public AnalyticsSink {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    // A session ends after this long without an event; the next event starts a new one.
    static constexpr std::chrono::minutes SessionTimeout{30};

    struct Options {
        std::string outboxFile;
        std::string appInstanceId;
        ServicesSettings settings;
        size_t maxEvents = 2000;
        double retryBaseSeconds = 2;
        double retryMaxSeconds = 300;
        // The time events are stamped with and aged by.
        WallClock wallClock = [] { return std::chrono::system_clock::now(); };
    };

    // Reads what an earlier run left in the outbox; unreadable, faulty and expired lines are dropped.
    OutboxAnalytics(
        HttpClient& http, Options options, Clock clock = [] { return std::chrono::steady_clock::now(); });

    void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) override;
    // Sends the next request when one is due; call once per frame on the main thread.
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
    void DropExpired();
    void SendBatch();
    void Finished(uint64_t lastSeq, const HttpResponse& response);
    // The session's id and the milliseconds since the previous event, starting a session when due.
    std::pair<int64_t, int64_t> Session();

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
    int64_t _sessionId = 0;
    std::chrono::steady_clock::time_point _lastEvent{};
};

} // namespace engine
