#pragma once

#include "engine/net/http_client.h"
#include "engine/net/outbox_analytics.h"
#include "engine/net/rest_remote_config.h"
#include "engine/net/services_settings.h"

#include <memory>
#include <string>

namespace engine {

class World;

// The outside services of one run: the HTTPS worker, the remote configuration client and the
// analytics outbox, installed as the current RemoteConfigClient and AnalyticsSink while alive.
// Create it before the World that uses it and let it outlive that World.
class NetServices {
public:
    static constexpr const char* OutboxFileName = "analytics_outbox.jsonl";
    static constexpr const char* InstanceIdFileName = "app_instance_id";
    static constexpr const char* InstanceTokenFileName = "app_instance_id_token";
    static constexpr const char* FetchStateFileName = "remote_config_fetch.json";

    // Logs once whether requests will be made (never a key or secret).
    NetServices(const ServicesSettings& settings, const std::string& dataDir);
    ~NetServices();
    NetServices(const NetServices&) = delete;
    NetServices& operator=(const NetServices&) = delete;

    // Hands finished requests to their callers and sends due analytics; main thread, once a frame.
    void Poll();

    HttpClient& Http() { return _http; }
    RestRemoteConfig& RemoteConfig() { return *_remoteConfig; }
    OutboxAnalytics& Analytics() { return *_analytics; }
    const std::string& AppInstanceId() const { return _appInstanceId; }

private:
    HttpClient _http;
    std::string _appInstanceId;
    std::string _appInstanceIdToken;
    std::unique_ptr<RestRemoteConfig> _remoteConfig;
    std::unique_ptr<OutboxAnalytics> _analytics;
};

// Adds the system that polls `services` at the start of every frame.
void InstallNet(World& world, NetServices& services);

// The install's random id of `hexDigits` hex digits, kept in `dataDir`/`fileName` (made on first use);
// a fresh one each call without a folder.
std::string LoadOrCreateInstallId(const std::string& dataDir, const char* fileName, size_t hexDigits);

} // namespace engine
