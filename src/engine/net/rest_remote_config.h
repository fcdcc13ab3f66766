#pragma once

#include "engine/net/app_info.h"
#include "engine/net/http_client.h"
#include "engine/net/remote_config_client.h"
#include "engine/net/services_settings.h"

#include <map>

namespace engine {

// The remote-configuration service's REST fetch: a JSON POST of the install's ids, the app id and
// what the app knows of itself to the project's fetch endpoint (the API key goes in a header, never
// in the address), answered with the published entries and a state. A 429 answer throttles fetches
// until its Retry-After (seconds or a date); without a usable one the wait starts at a minute and
// doubles with each throttle in a row, up to four hours. The throttle and the last fetch time are
// kept in `stateFile`, so a start inside the window does not ask. Values stay in memory; the game
// keeps its own saved copies.
class RestRemoteConfig : public RemoteConfigClient {
public:
    using Clock = std::function<SystemTime()>;
    static constexpr double DefaultThrottleSeconds = 60;
    static constexpr double MaxDefaultThrottleSeconds = 4 * 3600;

    struct Options {
        ServicesSettings settings;
        std::string appInstanceId;
        // The install's token, made and kept beside the instance id.
        std::string appInstanceIdToken;
        AppInfo app;
        // Where the throttle and the last fetch time live between runs (empty: nowhere).
        std::string stateFile;
    };

    RestRemoteConfig(
        HttpClient& http, Options options, Clock clock = [] { return std::chrono::system_clock::now(); });

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(std::vector<std::pair<std::string, std::string>> defaults) override;
    void Fetch(double cacheLifetimeSeconds, std::function<void(FetchTaskState)> done) override;
    bool Activate() override;
    std::optional<double> GetDouble(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    const ConfigInfo& Info() const override { return _info; }

    // The request body a fetch sends.
    std::string RequestBody() const;

private:
    void Finish(const HttpResponse& response, const std::function<void(FetchTaskState)>& done);
    void Throttle(const HttpResponse& response, SystemTime now);
    void Fail(FetchFailureReason reason, const std::function<void(FetchTaskState)>& done);
    const std::string* Find(const std::string& key) const;
    void LoadState();
    void SaveState() const;

    HttpClient& _http;
    Options _options;
    Clock _clock;
    ConfigInfo _info;
    // Throttles in a row, for the fallback wait.
    int _throttles = 0;
    bool _fetching = false;
    bool _hasFetched = false;
    std::map<std::string, std::string> _defaults;
    std::map<std::string, std::string> _active;
    std::optional<std::map<std::string, std::string>> _staged;
};

} // namespace engine
