/*
 * Fetches configuration values over HTTP and keeps them in two steps: a successful fetch only
 * stages its values, and Activate makes them the ones that lookups read ahead of the defaults.
 * Fetch first rules out a running request, missing settings, a throttle and a fresh enough earlier
 * fetch, then posts one request whose answer ends in Finish. Failures leave the staged and active
 * values untouched. The throttle's end, its count and the time of the last fetch go to a state
 * file so that a restart does not lift a throttle; the values themselves are not saved there.
 */
#include "engine/net/rest_remote_config.h"

#include "engine/core/log.h"
#include "engine/net/retry_after.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Drops the fraction of a second, so a throttle read back from the file can end up to one second
// earlier than the one that was set.
int64_t UnixSeconds(SystemTime time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

SystemTime FromUnixSeconds(int64_t seconds) {
    return SystemTime{} + std::chrono::seconds(seconds);
}

SystemTime::duration Seconds(double seconds) {
    return std::chrono::duration_cast<SystemTime::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

// LoadState needs both the options and the clock, so it runs in the body, after the members are
// set.
RestRemoteConfig::RestRemoteConfig(HttpClient& http, Options options, Clock clock)
    : _http(http), _options(std::move(options)), _clock(std::move(clock)) {
    LoadState();
}

void RestRemoteConfig::LoadState() {
    std::ifstream in(_options.stateFile);
    // Without a file, as on a first run, the members keep their initial values.
    if (_options.stateFile.empty() || !in) {
        return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json state = nlohmann::json::parse(text, nullptr, false);
    // A damaged file only forgets the throttle: the next fetch asks the server, which says again.
    const auto seconds = [&](const char* key) -> std::optional<int64_t> {
        // The order matters: a failed parse yields a value that is not an object, and a const
        // object may only be indexed with a key it contains.
        if (!state.is_object() || !state.contains(key) || !state[key].is_number_integer()) {
            return std::nullopt;
        }
        const int64_t value = state[key].get<int64_t>();
        return value >= 0 && value < (int64_t{1} << 40) ? std::optional<int64_t>(value) : std::nullopt;
    };
    const SystemTime now = _clock();
    if (const auto until = seconds("throttledUntil")) {
        // A clock set back never holds fetches longer than the longest wait a server can ask for.
        _info.throttledEndTime = std::min(FromUnixSeconds(*until), now + MaxRetryAfter);
    }
    if (const auto last = seconds("lastFetch")) {
        _info.fetchTime = FromUnixSeconds(*last);
    }
    if (const auto throttles = seconds("throttles")) {
        // The cap keeps the number well inside an int. It costs nothing in waiting time, because
        // Throttle stops doubling after 20 steps.
        _throttles = static_cast<int>(std::min<int64_t>(*throttles, 30));
    }
}

void RestRemoteConfig::SaveState() const {
    if (_options.stateFile.empty()) {
        return;
    }
    const nlohmann::json state = {{"throttledUntil", UnixSeconds(_info.throttledEndTime)},
                                  {"lastFetch", UnixSeconds(_info.fetchTime)},
                                  {"throttles", _throttles}};
    // The state is written beside the real file and then renamed over it, so a write that breaks
    // off leaves the previous state in place. The inner block closes the stream before the rename.
    const std::string temp = _options.stateFile + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << state.dump() << '\n';
        if (!out.good()) {
            Log::Line("remote configuration: cannot keep the fetch state; a throttle lasts this run only");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, _options.stateFile, ec);
}

void RestRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    const DependencyStatus status = _options.settings.remoteConfig.Configured()
                                        ? DependencyStatus::Available
                                        : DependencyStatus::UnavailableMissing;
    if (done) {
        done(status);
    }
}

void RestRemoteConfig::SetDefaults(std::vector<std::pair<std::string, std::string>> defaults) {
    _defaults.clear();
    for (auto& [key, value] : defaults) {
        // When a key is given twice, the later value replaces the earlier one.
        _defaults[key] = std::move(value);
    }
}

// Records the failure before calling back, so that the callback finds the reason in Info. Callers
// must have cleared or not yet set the fetching flag, or a retry from the callback would be
// cancelled.
void RestRemoteConfig::Fail(FetchFailureReason reason, const std::function<void(FetchTaskState)>& done) {
    _info.lastFetchStatus = LastFetchStatus::Failure;
    _info.lastFetchFailureReason = reason;
    if (done) {
        done(FetchTaskState::Faulted);
    }
}

std::string RestRemoteConfig::RequestBody() const {
    const AppInfo& app = _options.app;
    const nlohmann::json body = {{"appInstanceId", _options.appInstanceId},
                                 {"appInstanceIdToken", _options.appInstanceIdToken},
                                 {"appId", _options.settings.remoteConfig.appId},
                                 {"appVersion", app.appVersion},
                                 {"appBuild", app.appBuild},
                                 {"packageName", app.packageName},
                                 {"languageCode", app.languageCode},
                                 {"timeZone", app.timeZone},
                                 {"platformVersion", app.platformVersion},
                                 {"sdkVersion", app.sdkVersion}};
    // By default dump throws on a string that is not valid UTF-8. The replace handler puts U+FFFD
    // in its place, so an odd device or app text cannot stop the fetch.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void RestRemoteConfig::Fetch(double cacheLifetimeSeconds, std::function<void(FetchTaskState)> done) {
    // This test comes first so that a second call leaves the Pending status of the running fetch
    // alone.
    if (_fetching) {
        // The running fetch answers for both; this call gives way.
        if (done) {
            done(FetchTaskState::Canceled);
        }
        return;
    }
    const ServicesSettings::RemoteConfig& service = _options.settings.remoteConfig;
    if (!service.Configured()) {
        Log::Line("remote configuration: not set up, nothing to fetch");
        Fail(FetchFailureReason::Error, done);
        return;
    }
    const SystemTime now = _clock();
    // No request is made while the throttle lasts, and the throttle count stays as it is, so
    // asking again early does not lengthen the wait.
    if (_info.throttledEndTime > now) {
        Fail(FetchFailureReason::Throttled, done);
        return;
    }
    // The time of the last fetch can come from the state file while its values cannot, so the age
    // counts only once this object has fetched. A lifetime of 0 always goes to the server: with
    // 3600, a fetch made 10 minutes ago is reused.
    if (_hasFetched && cacheLifetimeSeconds > 0 && now - _info.fetchTime < Seconds(cacheLifetimeSeconds)) {
        _info.lastFetchStatus = LastFetchStatus::Success;
        if (done) {
            done(FetchTaskState::Completed);
        }
        return;
    }
    HttpRequest request;
    request.url = service.endpoint;
    request.body = RequestBody();
    request.headers = {"Content-Type: application/json", "Accept: application/json",
                       "X-Goog-Api-Key: " + service.apiKey};
    request.timeoutSeconds = _options.settings.timeoutSeconds;
    request.caFile = _options.settings.caFile;
    // Set before Post so that the state is already right should the callback run inside that call.
    _fetching = true;
    _info.lastFetchStatus = LastFetchStatus::Pending;
    // The callback holds a plain pointer to this object, which therefore has to exist when the
    // answer arrives. The flag is cleared before Finish, so the caller's own callback may start
    // another fetch.
    _http.Post(std::move(request), [this, done = std::move(done)](const HttpResponse& response) {
        _fetching = false;
        Finish(response, done);
    });
}

// The count covers 429 answers since the last successful fetch; other failures in between neither
// raise nor reset it. Saving at the end carries both the count and the end time over a restart.
void RestRemoteConfig::Throttle(const HttpResponse& response, SystemTime now) {
    ++_throttles;
    if (const auto until = RetryAfterTime(response.retryAfter, now)) {
        _info.throttledEndTime = *until;
    } else {
        // No usable Retry-After: a minute, doubled with every throttle in a row.
        const double seconds = std::min(MaxDefaultThrottleSeconds,
                                        DefaultThrottleSeconds * std::pow(2.0, std::min(_throttles - 1, 20)));
        _info.throttledEndTime = now + Seconds(seconds);
    }
    SaveState();
}

void RestRemoteConfig::Finish(const HttpResponse& response, const std::function<void(FetchTaskState)>& done) {
    const SystemTime now = _clock();
    // Without a transport there is no status to judge, so this is tested before the status codes.
    if (!response.transportOk) {
        Log::Line("remote configuration: no answer (" + response.error + ")");
        Fail(FetchFailureReason::Error, done);
        return;
    }
    // Throttle runs before Fail so that the callback already sees the new end time in Info.
    if (response.status == 429) {
        Throttle(response, now);
        Fail(FetchFailureReason::Throttled, done);
        return;
    }
    if (response.status != 200) {
        Log::Line("remote configuration: the server answered HTTP " + std::to_string(response.status));
        Fail(FetchFailureReason::Error, done);
        return;
    }
    Result<FetchAnswer> answer = ParseFetchAnswer(response.body);
    if (!answer) {
        Log::Line("remote configuration: unusable answer (" + answer.GetError().message + ")");
        Fail(FetchFailureReason::Error, done);
        return;
    }
    switch (answer->state) {
    case FetchState::NoChange:
        // Nothing new was published: what was fetched before stays current.
        if (!_staged) {
            _staged = _active;
        }
        break;
    // An empty staged map is not the same as none: Activate still installs it, and that is what
    // clears the old active values.
    case FetchState::NoTemplate:
    case FetchState::EmptyConfig:
        // A template without values: every key reads its default.
        _staged.emplace();
        break;
    case FetchState::Update: {
        // An update replaces the whole set, so a key the server no longer sends falls back to its
        // default after activation.
        std::map<std::string, std::string> values;
        for (auto& [key, value] : answer->entries) {
            values[key] = std::move(value);
        }
        _staged = std::move(values);
        break;
    }
    }
    // Reached only by a usable answer. The throttle count restarts here, so the next 429 without a
    // Retry-After begins at the base time again.
    _hasFetched = true;
    _throttles = 0;
    _info.fetchTime = now;
    _info.lastFetchStatus = LastFetchStatus::Success;
    _info.lastFetchFailureReason = FetchFailureReason::Invalid;
    SaveState();
    if (done) {
        done(FetchTaskState::Completed);
    }
}

bool RestRemoteConfig::Activate() {
    if (!_staged) {
        return false;
    }
    _active = std::move(*_staged);
    // Moving the map out leaves the optional filled. Without the reset, a second call would return
    // true and replace the active values with the moved-from map.
    _staged.reset();
    return true;
}

// The pointer leads into one of the maps, so it must be used before Activate or SetDefaults
// changes them. Null means that neither map has the key.
const std::string* RestRemoteConfig::Find(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end()) {
        return &it->second;
    }
    if (auto it = _defaults.find(key); it != _defaults.end()) {
        return &it->second;
    }
    return nullptr;
}

// An active value that is not a number hides the default: active "abc" over default "1" gives
// null, not 1.
std::optional<double> RestRemoteConfig::GetDouble(const std::string& key) const {
    const std::string* value = Find(key);
    return value != nullptr ? ParseNumber(*value) : std::nullopt;
}

// A missing key and a key whose value is empty both give an empty string.
std::string RestRemoteConfig::GetString(const std::string& key) const {
    const std::string* value = Find(key);
    return value != nullptr ? *value : std::string();
}

} // namespace engine
