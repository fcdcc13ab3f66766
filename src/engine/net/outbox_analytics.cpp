/*
 * Keeps analytics events until the server has accepted them. Each event is checked, given the
 * session's parameters and stored as one line of JSON both in a queue in memory and in the outbox
 * file, which Load reads back at the next start. Poll sends the oldest events in batches, one
 * request at a time; Finished removes them after a 2xx answer or sets the time of the next
 * attempt. The default sink, which drops events, also lives here.
 */
#include "engine/net/outbox_analytics.h"

#include "engine/core/log.h"
#include "engine/net/measurement_rules.h"
#include "engine/net/retry_after.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

class DroppingAnalytics : public AnalyticsSink {
public:
    void LogEvent(std::string_view, const std::vector<AnalyticsParam>&) override {}
};

DroppingAnalytics g_dropping;
AnalyticsSink* g_sink = &g_dropping;

// A line longer than this is not one of ours.
constexpr size_t MaxLineBytes = 64 * 1024;

using Rules = MeasurementRules;

// Leaves only the URL's unreserved characters as they are: "a b&c" becomes "a%20b%26c". The buffer
// holds the percent sign, two digits and the terminating null.
std::string PercentEncode(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        }
    }
    return out;
}

int64_t Micros(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

// Writes compact JSON, in which line breaks inside strings are escaped, so an event fits on one
// line of the outbox. Invalid UTF-8 is replaced instead of throwing.
std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Makes sure of the types CheckEvent relies on, since a name that is not a string would throw
// there.
bool IsEventLine(const nlohmann::json& line) {
    return line.is_object() && line.contains("name") && line["name"].is_string() &&
           (!line.contains("params") || line["params"].is_object());
}

// The line's time, or -1 without one.
int64_t Timestamp(const nlohmann::json& line) {
    const auto it = line.find("timestamp_micros");
    return it != line.end() && it->is_number_integer() ? it->get<int64_t>() : -1;
}

nlohmann::json ParamValue(const AnalyticsParam& param) {
    return std::visit(
        [](const auto& value) -> nlohmann::json {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinity.
                return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(0.0);
            } else {
                return value;
            }
        },
        param.value);
}

} // namespace

AnalyticsSink& AnalyticsSink::Current() {
    return *g_sink;
}

void AnalyticsSink::SetCurrent(AnalyticsSink* sink) {
    g_sink = sink != nullptr ? sink : &g_dropping;
}

OutboxAnalytics::OutboxAnalytics(HttpClient& http, Options options, Clock clock)
    : _http(http), _options(std::move(options)), _clock(std::move(clock)) {
    // With room for none, Trim would throw out the very event just logged.
    if (_options.maxEvents == 0) {
        _options.maxEvents = 1;
    }
    Load();
}

void OutboxAnalytics::Load() {
    std::ifstream in(_options.outboxFile, std::ios::binary);
    if (!in) {
        return;
    }
    size_t dropped = 0;
    bool changed = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        // Parsing without exceptions yields a discarded value on bad input. An overlong line is
        // not parsed at all but becomes null, which IsEventLine turns down.
        nlohmann::json parsed =
            line.size() <= MaxLineBytes ? nlohmann::json::parse(line, nullptr, false) : nlohmann::json();
        if (parsed.is_discarded() || !IsEventLine(parsed)) {
            ++dropped;
            continue;
        }
        // A line of an older run is held to the same rules as a new event.
        const std::string before = Dump(parsed);
        // Not added to the dropped count, because CheckEvent has already logged the reason.
        if (!CheckEvent(parsed)) {
            changed = true;
            continue;
        }
        std::string checked = Dump(parsed);
        // Compared with the line as dumped again, not as read, so spacing or key order alone does
        // not cause a rewrite.
        changed = changed || checked != before;
        _events.push_back(Entry{_nextSeq++, std::move(checked)});
        // The file runs from oldest to newest, so dropping at the front keeps the latest events.
        if (_events.size() > _options.maxEvents) {
            _events.pop_front();
            ++dropped;
        }
    }
    if (dropped > 0) {
        Log::Line("analytics: dropped " + std::to_string(dropped) + " unreadable or surplus outbox lines");
    }
    const size_t before = _events.size();
    DropExpired();
    // DropExpired writes the file itself when it removes something, so an unchanged size means the
    // repairs above are still unsaved.
    if ((dropped > 0 || changed) && before == _events.size()) {
        Rewrite();
    }
}

// Writes a second file and renames it over the outbox, so a crash halfway leaves the old one in
// place. The inner block closes the stream before the rename.
void OutboxAnalytics::Rewrite() {
    const std::string temp = _options.outboxFile + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const Entry& entry : _events) {
            out << entry.line << '\n';
        }
        if (!out.good()) {
            if (!_writeErrorLogged) {
                Log::Line("analytics: cannot write the outbox; events stay in memory");
                _writeErrorLogged = true;
            }
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, _options.outboxFile, ec);
}

void OutboxAnalytics::Append(const std::string& line) {
    std::ofstream out(_options.outboxFile, std::ios::binary | std::ios::app);
    out << line << '\n';
    if (!out.good() && !_writeErrorLogged) {
        Log::Line("analytics: cannot write the outbox; events stay in memory");
        _writeErrorLogged = true;
    }
}

void OutboxAnalytics::Trim() {
    if (_events.size() <= _options.maxEvents) {
        return;
    }
    // Events of a running request may go too; Finished copes, as it removes by sequence number.
    while (_events.size() > _options.maxEvents) {
        _events.pop_front();
    }
    if (!_trimLogged) {
        Log::Line("analytics: the outbox is full; the oldest events give way");
        _trimLogged = true;
    }
    Rewrite();
}

void OutboxAnalytics::DropExpired() {
    // Wall-clock time, because timestamps must stay comparable across runs. The limit is
    // 259,200,000,000 microseconds before now.
    const int64_t oldest = Micros(_options.wallClock()) - Rules::MaxAgeMicros;
    size_t expired = 0;
    for (auto it = _events.begin(); it != _events.end();) {
        const nlohmann::json line = nlohmann::json::parse(it->line, nullptr, false);
        // Events without a time are kept, as their age is unknown.
        if (!line.is_discarded() && Timestamp(line) >= 0 && Timestamp(line) < oldest) {
            it = _events.erase(it);
            ++expired;
        } else {
            ++it;
        }
    }
    if (expired > 0) {
        Log::Line("analytics: dropped " + std::to_string(expired) +
                  " events older than 72 hours, which the measurement protocol no longer takes");
        Rewrite();
    }
}

// Returns the session's id and the milliseconds since the previous event, and marks now as the
// latest event, so each call moves the session on. The first call, or a gap above SessionTimeout,
// opens a session named by the wall clock in seconds. A gap of 2500 ms gives 2500; two events in
// the same millisecond give 1, not 0.
std::pair<int64_t, int64_t> OutboxAnalytics::Session() {
    const auto now = _clock();
    const auto since = now - _lastEvent;
    if (_sessionId == 0 || since > SessionTimeout) {
        _sessionId = Micros(_options.wallClock()) / 1000000;
        _lastEvent = now;
        return {_sessionId, 1};
    }
    _lastEvent = now;
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return {_sessionId, std::max<int64_t>(1, ms)};
}

void OutboxAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) {
    nlohmann::json event = {{"timestamp_micros", Micros(_options.wallClock())},
                            {"app_instance_id", _options.appInstanceId},
                            {"name", std::string(name)},
                            {"params", nlohmann::json::object()}};
    for (const AnalyticsParam& param : params) {
        // When two parameters share a name, the later one wins.
        event["params"][param.name] = ParamValue(param);
    }
    // Must come before the session's parameters are added: their names are reserved and would be
    // dropped. It also keeps a refused event from prolonging the session.
    if (!CheckEvent(event)) {
        return;
    }
    const auto [sessionId, engagement] = Session();
    event["params"][Rules::SessionParam] = sessionId;
    event["params"][Rules::EngagementParam] = engagement;
    std::string line = Dump(event);
    _events.push_back(Entry{_nextSeq++, line});
    // Trim rewrites the whole file, the new event included, so appending as well would store it
    // twice.
    if (_events.size() > _options.maxEvents) {
        Trim();
    } else {
        Append(line);
    }
}

void OutboxAnalytics::Poll() {
    if (_inFlight || _events.empty() || !_options.settings.analytics.Configured()) {
        return;
    }
    // Holds back after a failure; a success leaves the time in the past, so the next batch need
    // not wait.
    if (_clock() < _nextAttempt) {
        return;
    }
    DropExpired();
    if (!_events.empty()) {
        SendBatch();
    }
}

// Packs events from the front of the queue until 25 are taken or the body would reach the size
// limit. They stay in the outbox while the request runs, so an abandoned request loses none of
// them.
void OutboxAnalytics::SendBatch() {
    const ServicesSettings::Analytics& service = _options.settings.analytics;
    const int64_t now = Micros(_options.wallClock());
    const std::string head = "{\"app_instance_id\":" + Dump(_options.appInstanceId) + ",\"events\":[";
    std::string events;
    uint64_t lastSeq = 0;
    size_t count = 0;
    for (size_t i = 0; i < _events.size() && count < Rules::MaxEventsPerRequest; ++i) {
        const nlohmann::json line = nlohmann::json::parse(_events[i].line, nullptr, false);
        nlohmann::json event = {
            {"name", line.value("name", std::string())},
            {"params", line.contains("params") ? line["params"] : nlohmann::json::object()}};
        // Load puts lines through CheckEvent, which drops these reserved names, so events read
        // back from the file get their values here.
        if (!event["params"].contains(Rules::SessionParam)) {
            // A line of an older run without the session's parameters joins this session.
            const auto [sessionId, engagement] = Session();
            event["params"][Rules::SessionParam] = sessionId;
            event["params"][Rules::EngagementParam] = engagement;
        }
        if (const int64_t at = Timestamp(line); at >= 0) {
            event["timestamp_micros"] = std::min(at, now); // never in the future
        }
        const std::string text = Dump(event);
        // The envelope, the commas and the closing "]}" around the events.
        if (count > 0 && head.size() + events.size() + 1 + text.size() + 2 >= Rules::MaxBodyBytes) {
            // Reached only with an event already in the batch, so no batch is empty. This one
            // stays queued for a later request.
            break;
        }
        events += (count > 0 ? "," : "") + text;
        lastSeq = _events[i].seq;
        ++count;
    }
    HttpRequest request;
    // An endpoint that already carries a query gets its further parameters after "&".
    const char joiner = service.endpoint.find('?') == std::string::npos ? '?' : '&';
    request.url = service.endpoint + joiner + "firebase_app_id=" + PercentEncode(service.firebaseAppId) +
                  "&api_secret=" + PercentEncode(service.apiSecret);
    request.body = head + events + "]}";
    request.headers = {"Content-Type: application/json"};
    request.timeoutSeconds = _options.settings.timeoutSeconds;
    request.caFile = _options.settings.caFile;
    // Blocks further batches until Finished runs, so the same events are not sent twice at once.
    _inFlight = true;
    // The callback holds a bare pointer to this outbox, so the client must not be polled after the
    // outbox is gone.
    _http.Post(std::move(request),
               [this, lastSeq](const HttpResponse& response) { Finished(lastSeq, response); });
}

void OutboxAnalytics::Finished(uint64_t lastSeq, const HttpResponse& response) {
    _inFlight = false;
    if (response.transportOk && response.status >= 200 && response.status < 300) {
        // Removes by sequence number, not by count, since the queue can change during the request.
        // If 1 to 25 were sent and Trim has dropped 1 to 3, this removes 4 to 25 and keeps newer
        // events.
        while (!_events.empty() && _events.front().seq <= lastSeq) {
            _events.pop_front();
        }
        _failures = 0;
        Rewrite();
        return;
    }
    const bool busy = response.transportOk && (response.status == 429 || response.status == 503);
    const auto wallNow = _options.wallClock();
    // A missing or unreadable header gives no time, and the back-off below applies.
    const auto told = busy ? RetryAfterTime(response.retryAfter, wallNow) : std::nullopt;
    double delay = 0;
    if (told) {
        // The server said how long: exactly that, without counting towards the back-off.
        delay = std::chrono::duration<double>(*told - wallNow).count();
    } else {
        ++_failures;
        // Doubles with each failure up to the maximum: a base of 5 and a maximum of 60 give 5, 10,
        // 20, 40, 60 seconds. Capping the exponent at 30 keeps the power small however long
        // failures last.
        delay = std::min(_options.retryMaxSeconds,
                         _options.retryBaseSeconds * std::pow(2.0, std::min(_failures - 1, 30)));
    }
    // The delay is a length of time, so it can be added to the outbox's own clock although it may
    // come from wall-clock times.
    _nextAttempt = _clock() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(delay));
    const std::string why = response.transportOk ? "HTTP " + std::to_string(response.status) : response.error;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", delay);
    Log::Line("analytics: sending failed (" + why + "), next try in " + text + " s");
}

} // namespace engine
