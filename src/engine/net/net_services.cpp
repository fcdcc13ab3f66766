/*
 * Builds the network side of one run and ties it to the frame loop. The constructor loads or draws
 * the install's two ids, passes them with the settings to the remote configuration client and the
 * analytics outbox, which share one HTTP client, and installs both as current. A small system then
 * polls them at the start of each frame, and the destructor uninstalls them.
 */
#include "engine/net/net_services.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace engine {
namespace {

class NetSystem : public EngineSystem {
public:
    explicit NetSystem(NetServices& services) : _services(services) {}
    void BeginFrame(World&) override { _services.Poll(); }

private:
    // Held by reference, so the services must outlive the World that owns this system.
    NetServices& _services;
};

bool IsInstallId(const std::string& text, size_t hexDigits) {
    if (text.size() != hexDigits) {
        return false;
    }
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string LoadOrCreateInstallId(const std::string& dataDir, const char* fileName, size_t hexDigits) {
    const std::string file = dataDir + "/" + fileName;
    if (!dataDir.empty()) {
        std::ifstream in(file);
        std::string text;
        // A file that is missing, cut short or edited to something else counts as absent and is
        // overwritten with a new id.
        if (in && std::getline(in, text) && IsInstallId(text, hexDigits)) {
            return text;
        }
    }
    // Not the game's seeded random: an install id must differ between installs, and drawing it must
    // not disturb a seeded run.
    std::random_device device;
    static constexpr char Hex[] = "0123456789abcdef";
    std::string id;
    for (size_t i = 0; i < hexDigits; ++i) {
        // 16 divides the generator's range evenly, so each digit is equally likely.
        id += Hex[device() % 16];
    }
    if (!dataDir.empty()) {
        {
            std::ofstream out(file, std::ios::trunc);
            out << id << '\n';
        }
        // The token authenticates the install's fetches: only its owner reads these files.
        std::error_code ec;
        // The stream is closed by now, so the file exists with its content. A failure here is
        // ignored and the id is still returned.
        std::filesystem::permissions(file,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
    }
    return id;
}

NetServices::NetServices(const ServicesSettings& settings, const std::string& dataDir)
    : _appInstanceId(LoadOrCreateInstallId(dataDir, InstanceIdFileName, 32)),
      _appInstanceIdToken(LoadOrCreateInstallId(dataDir, InstanceTokenFileName, 64)) {
    RestRemoteConfig::Options fetch;
    fetch.settings = settings;
    fetch.appInstanceId = _appInstanceId;
    fetch.appInstanceIdToken = _appInstanceIdToken;
    fetch.app = AppInfo::OfThisBuild();
    fetch.stateFile = dataDir.empty() ? std::string() : dataDir + "/" + FetchStateFileName;
    _remoteConfig = std::make_unique<RestRemoteConfig>(_http, std::move(fetch));
    OutboxAnalytics::Options options;
    options.outboxFile = dataDir.empty() ? std::string() : dataDir + "/" + OutboxFileName;
    options.appInstanceId = _appInstanceId;
    options.settings = settings;
    _analytics = std::make_unique<OutboxAnalytics>(_http, std::move(options));
    const bool remote = settings.remoteConfig.Configured();
    const bool upload = settings.analytics.Configured();
    if (!remote && !upload) {
        Log::Line("services: no endpoints set up in settings/services.json: no request is made, the game "
                  "runs on its built-in values and analytics stay in the outbox");
    } else {
        Log::Line(std::string("services: remote configuration ") + (remote ? "on" : "off") +
                  ", analytics upload " + (upload ? "on" : "off"));
    }
    // Installed last, when both objects are complete.
    RemoteConfigClient::SetCurrent(_remoteConfig.get());
    AnalyticsSink::SetCurrent(_analytics.get());
}

NetServices::~NetServices() {
    // Uninstalls only its own objects: a sink that a test has put in place since stays. This runs
    // before the members are destroyed, so the globals do not dangle.
    if (&RemoteConfigClient::Current() == _remoteConfig.get()) {
        RemoteConfigClient::SetCurrent(nullptr);
    }
    if (&AnalyticsSink::Current() == _analytics.get()) {
        AnalyticsSink::SetCurrent(nullptr);
    }
}

void NetServices::Poll() {
    // Answers come first: one that ends the outbox's running request lets the next batch leave in
    // the same frame.
    _http.Poll();
    _analytics->Poll();
}

void InstallNet(World& world, NetServices& services) {
    world.AddSystem<NetSystem>(services);
}

} // namespace engine
