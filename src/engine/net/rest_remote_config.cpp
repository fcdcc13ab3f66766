/*
 * Fetches configuration values over HTTP and keeps them in three layers: defaults, active values
 * and a staged set. A successful Fetch only fills the staged set; lookups change when Activate
 * moves it into place, so the caller decides when new values take effect. Lookups try the active
 * values first, then the defaults. Failures go through Fail, which records the reason in _info and
 * leaves all three layers alone. One request runs at a time, guarded by _fetching.
 */
#include "engine/net/rest_remote_config.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

namespace engine {

// Copies the settings it needs, so later changes to them have no effect here. The HTTP client is
// held by reference and must outlive this object.
RestRemoteConfig::RestRemoteConfig(HttpClient& http, const ServicesSettings& settings,
                                   std::string appInstanceId, Clock clock)
    : _http(http), _service(settings.remoteConfig), _caFile(settings.caFile),
      _timeoutSeconds(settings.timeoutSeconds), _appInstanceId(std::move(appInstanceId)),
      _clock(std::move(clock)) {}

void RestRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    const DependencyStatus status =
        _service.Configured() ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
    if (done) {
        done(status);
    }
}

void RestRemoteConfig::SetDefaults(std::vector<std::pair<std::string, std::string>> defaults) {
    _defaults.clear();
    // Into a map, so a repeated key keeps its last value.
    for (auto& [key, value] : defaults) {
        _defaults[key] = std::move(value);
    }
}

void RestRemoteConfig::Fail(FetchFailureReason reason, const std::function<void(FetchTaskState)>& done) {
    _info.lastFetchStatus = LastFetchStatus::Failure;
    _info.lastFetchFailureReason = reason;
    if (done) {
        done(FetchTaskState::Faulted);
    }
}

// The checks run from the cheapest refusal to the request itself: a running fetch, missing
// settings, a throttle still in force, then values that are fresh enough. In each of these cases
// done runs before Fetch returns; otherwise it runs when the response is delivered.
void RestRemoteConfig::Fetch(double cacheLifetimeSeconds, std::function<void(FetchTaskState)> done) {
    if (_fetching) {
        // The running fetch answers for both; this call gives way.
        if (done) {
            done(FetchTaskState::Canceled);
        }
        return;
    }
    if (!_service.Configured()) {
        Log::Line("remote configuration: not set up, nothing to fetch");
        Fail(FetchFailureReason::Error, done);
        return;
    }
    const SystemTime now = _clock();
    if (_info.throttledEndTime > now) {
        Fail(FetchFailureReason::Throttled, done);
        return;
    }
    // A lifetime of zero or less always asks the server. With 3600, a fetch made 10 minutes ago
    // still counts and the staged and active values stay as they are.
    if (_hasFetched && cacheLifetimeSeconds > 0 &&
        now - _info.fetchTime < std::chrono::duration<double>(cacheLifetimeSeconds)) {
        _info.lastFetchStatus = LastFetchStatus::Success;
        if (done) {
            done(FetchTaskState::Completed);
        }
        return;
    }
    nlohmann::json body = {{"appInstanceId", _appInstanceId},
                           {"appId", _service.appId},
                           {"appVersion", "0.1"},
                           {"languageCode", "en"},
                           {"platformVersion", "linux"}};
    HttpRequest request;
    request.url = _service.endpoint;
    request.body = body.dump();
    request.headers = {"Content-Type: application/json", "Accept: application/json",
                       "X-Goog-Api-Key: " + _service.apiKey};
    request.timeoutSeconds = _timeoutSeconds;
    request.caFile = _caFile;
    _fetching = true;
    _info.lastFetchStatus = LastFetchStatus::Pending;
    // The callback keeps a bare this, so this object must still exist when the response arrives.
    _http.Post(std::move(request), [this, done = std::move(done)](const HttpResponse& response) {
        // Cleared before Finish, so that done may start another fetch without being canceled.
        _fetching = false;
        Finish(response, done);
    });
}

void RestRemoteConfig::Finish(const HttpResponse& response, const std::function<void(FetchTaskState)>& done) {
    const SystemTime now = _clock();
    if (!response.transportOk) {
        Log::Line("remote configuration: no answer (" + response.error + ")");
        Fail(FetchFailureReason::Error, done);
        return;
    }
    if (response.status == 429) {
        // A negative value stands for no Retry-After and gives the default 60 s. With 0 the
        // throttle ends at once, since Fetch blocks only while the end time lies ahead.
        const double seconds =
            response.retryAfterSeconds >= 0 ? response.retryAfterSeconds : DefaultThrottleSeconds;
        _info.throttledEndTime =
            now + std::chrono::duration_cast<SystemTime::duration>(std::chrono::duration<double>(seconds));
        Fail(FetchFailureReason::Throttled, done);
        return;
    }
    if (response.status != 200) {
        Log::Line("remote configuration: the server answered HTTP " + std::to_string(response.status));
        Fail(FetchFailureReason::Error, done);
        return;
    }
    std::string error;
    std::optional<FetchAnswer> answer = ParseFetchAnswer(response.body, error);
    if (!answer) {
        Log::Line("remote configuration: malformed answer (" + error + ")");
        Fail(FetchFailureReason::Error, done);
        return;
    }
    if (answer->state == "NO_CHANGE" && !answer->hasEntries) {
        // Nothing new was published: what was fetched before stays current.
        if (!_staged) {
            _staged = _active;
        }
    } else {
        // The new set replaces the old one whole instead of merging, so a key that is no longer
        // published falls back to its default after activation.
        std::map<std::string, std::string> values;
        for (auto& [key, value] : answer->entries) {
            values[key] = std::move(value);
        }
        _staged = std::move(values);
    }
    _hasFetched = true;
    _info.fetchTime = now;
    _info.lastFetchStatus = LastFetchStatus::Success;
    _info.lastFetchFailureReason = FetchFailureReason::Invalid;
    if (done) {
        done(FetchTaskState::Completed);
    }
}

bool RestRemoteConfig::Activate() {
    if (!_staged) {
        return false;
    }
    // The reset afterwards is needed because moving out of the optional leaves it engaged; without
    // it the next call would activate a moved-from map.
    _active = std::move(*_staged);
    _staged.reset();
    return true;
}

// The pointer refers into one of the maps and holds only until SetDefaults or Activate changes
// them, so callers use it at once.
const std::string* RestRemoteConfig::Find(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end()) {
        return &it->second;
    }
    if (auto it = _defaults.find(key); it != _defaults.end()) {
        return &it->second;
    }
    return nullptr;
}

// An active value that is not a number gives null; the default is not tried in its place.
std::optional<double> RestRemoteConfig::GetDouble(const std::string& key) const {
    const std::string* value = Find(key);
    return value != nullptr ? ParseNumber(*value) : std::nullopt;
}

std::string RestRemoteConfig::GetString(const std::string& key) const {
    const std::string* value = Find(key);
    return value != nullptr ? *value : std::string();
}

} // namespace engine
