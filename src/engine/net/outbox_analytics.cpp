/*
 * Keeps analytics events in a deque mirrored by a JSON-lines file and posts them in batches.
 * LogEvent adds to both, Poll starts a post when nothing holds it back, and Finished removes what
 * the server accepted and rewrites the file. Sequence numbers tie the steps together: a post
 * remembers the last number it covers, so events logged or trimmed meanwhile do not confuse the
 * removal. After the constructor has read the file, the deque is what counts. The members have no
 * locking, so all calls belong on one thread.
 */
#include "engine/net/outbox_analytics.h"

#include "engine/core/log.h"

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
// Never null, because SetCurrent turns null into the dropping sink; Current can therefore
// dereference it unchecked.
AnalyticsSink* g_sink = &g_dropping;

// A line longer than this is not one of ours.
constexpr size_t MaxLineBytes = 64 * 1024;

// Leaves ASCII letters, digits and "-_.~" as they are and writes other bytes as % and two hex
// digits: "a b&c" becomes "a%20b%26c". A raw & in a value would start a new query parameter.
std::string PercentEncode(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // A plain char may be negative, which std::isalnum must not be given and which would print
        // as more than two hex digits.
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

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool IsEventLine(const nlohmann::json& line) {
    // The order matters: a const json must not be indexed with a key it lacks, so contains comes
    // before each lookup.
    return line.is_object() && line.contains("name") && line["name"].is_string() &&
           (!line.contains("params") || line["params"].is_object());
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
    // A limit of zero would discard each event as soon as it was added.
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
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        // An over-long line becomes a null value without being parsed, and IsEventLine then
        // rejects it. The false argument makes malformed text yield a discarded value instead of
        // an exception.
        const nlohmann::json parsed =
            line.size() <= MaxLineBytes ? nlohmann::json::parse(line, nullptr, false) : nlohmann::json();
        if (parsed.is_discarded() || !IsEventLine(parsed)) {
            ++dropped;
            continue;
        }
        // Sequence numbers are not stored in the file; each run numbers the loaded lines afresh
        // from 1.
        _events.push_back(Entry{_nextSeq++, line});
        if (_events.size() > _options.maxEvents) {
            _events.pop_front();
            ++dropped;
        }
    }
    if (dropped > 0) {
        Log::Line("analytics: dropped " + std::to_string(dropped) + " unreadable or surplus outbox lines");
        Rewrite();
    }
}

void OutboxAnalytics::Rewrite() {
    // The new content goes to a side file that then replaces the outbox, so an interrupted write
    // leaves the old one in place. The inner block closes the stream before the rename.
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
    while (_events.size() > _options.maxEvents) {
        _events.pop_front();
    }
    if (!_trimLogged) {
        Log::Line("analytics: the outbox is full; the oldest events give way");
        _trimLogged = true;
    }
    Rewrite();
}

void OutboxAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) {
    nlohmann::json event = {{"timestamp_micros", NowMicros()},
                            {"app_instance_id", _options.appInstanceId},
                            {"name", std::string(name)},
                            {"params", nlohmann::json::object()}};
    for (const AnalyticsParam& param : params) {
        // Creates the member if needed; a repeated parameter name overwrites the earlier value.
        nlohmann::json& slot = event["params"][param.name];
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, double>) {
                    // JSON has no NaN or infinity.
                    slot = std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(0.0);
                } else {
                    slot = value;
                }
            },
            param.value);
    }
    // Compact output escapes line breaks inside strings, so one event stays one line. The replace
    // handler substitutes invalid UTF-8, on which dump would otherwise throw.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    _events.push_back(Entry{_nextSeq++, line});
    // Trim rewrites the whole file, new event included, so appending as well would store it twice.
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
    if (_failures > 0 && _clock() < _nextAttempt) {
        return;
    }
    SendBatch();
}

void OutboxAnalytics::SendBatch() {
    const ServicesSettings::Analytics& service = _options.settings.analytics;
    nlohmann::json body = {{"client_id", _options.appInstanceId}, {"events", nlohmann::json::array()}};
    uint64_t lastSeq = 0;
    for (size_t i = 0; i < _events.size() && i < BatchSize; ++i) {
        const nlohmann::json line = nlohmann::json::parse(_events[i].line, nullptr, false);
        // Noted before the check, so a skipped line also leaves the outbox once the batch is
        // accepted.
        lastSeq = _events[i].seq;
        if (line.is_discarded() || !IsEventLine(line)) {
            continue;
        }
        nlohmann::json event = {
            {"name", line["name"]},
            {"params", line.contains("params") ? line["params"] : nlohmann::json::object()}};
        if (line.contains("timestamp_micros") && line["timestamp_micros"].is_number_integer()) {
            event["timestamp_micros"] = line["timestamp_micros"];
        }
        body["events"].push_back(std::move(event));
    }
    HttpRequest request;
    // An endpoint that already has a query is extended with &, any other starts one with ?.
    const char joiner = service.endpoint.find('?') == std::string::npos ? '?' : '&';
    request.url = service.endpoint + joiner + "measurement_id=" + PercentEncode(service.measurementId) +
                  "&api_secret=" + PercentEncode(service.apiSecret);
    request.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    request.headers = {"Content-Type: application/json"};
    request.timeoutSeconds = _options.settings.timeoutSeconds;
    request.caFile = _options.settings.caFile;
    _inFlight = true;
    // The callback holds a bare this, so the object must still exist when the response is
    // delivered.
    _http.Post(std::move(request),
               [this, lastSeq](const HttpResponse& response) { Finished(lastSeq, response); });
}

void OutboxAnalytics::Finished(uint64_t lastSeq, const HttpResponse& response) {
    _inFlight = false;
    if (response.transportOk && response.status >= 200 && response.status < 300) {
        size_t sent = 0;
        // Compares numbers rather than counting: if a post covers 1 to 25 and Trim drops 1 to 3
        // meanwhile, this removes 4 to 25 and keeps 26.
        while (!_events.empty() && _events.front().seq <= lastSeq) {
            _events.pop_front();
            ++sent;
        }
        _failures = 0;
        Rewrite();
        (void)sent;
        return;
    }
    ++_failures;
    // The pause doubles with each failure in a row: 2, 4, 8 and so on to 256 s with the default
    // options, then 300 s. Capping the exponent keeps the power finite.
    const double delay = std::min(_options.retryMaxSeconds,
                                  _options.retryBaseSeconds * std::pow(2.0, std::min(_failures - 1, 30)));
    _nextAttempt = _clock() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(delay));
    const std::string why = response.transportOk ? "HTTP " + std::to_string(response.status) : response.error;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", delay);
    Log::Line("analytics: sending failed (" + why + "), next try in " + text + " s");
}

} // namespace engine
