#pragma once

#include "engine/net/http_client.h"
#include "engine/net/remote_config_client.h"
#include "engine/net/services_settings.h"

#include <map>

namespace engine {

// The remote-configuration service's REST fetch: a JSON POST of the app instance id and app id to
// the project's fetch endpoint (the API key goes in a header, never in the address), answered with
// the published entries and a state. A 429 answer throttles further fetches until its Retry-After
// (60 s without one). Values stay in memory; the game keeps its own saved copies.
class RestRemoteConfig : public RemoteConfigClient {
public:
    using Clock = std::function<SystemTime()>;
    static constexpr double DefaultThrottleSeconds = 60;

    RestRemoteConfig(
        HttpClient& http, const ServicesSettings& settings, std::string appInstanceId,
        Clock clock = [] { return std::chrono::system_clock::now(); });

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(std::vector<std::pair<std::string, std::string>> defaults) override;
    void Fetch(double cacheLifetimeSeconds, std::function<void(FetchTaskState)> done) override;
    bool Activate() override;
    std::optional<double> GetDouble(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    const ConfigInfo& Info() const override { return _info; }

private:
    void Finish(const HttpResponse& response, const std::function<void(FetchTaskState)>& done);
    void Fail(FetchFailureReason reason, const std::function<void(FetchTaskState)>& done);
    const std::string* Find(const std::string& key) const;

    HttpClient& _http;
    ServicesSettings::RemoteConfig _service;
    std::string _caFile;
    double _timeoutSeconds;
    std::string _appInstanceId;
    Clock _clock;
    ConfigInfo _info;
    bool _fetching = false;
    bool _hasFetched = false;
    std::map<std::string, std::string> _defaults;
    std::map<std::string, std::string> _active;
    std::optional<std::map<std::string, std::string>> _staged;
};

} // namespace engine
