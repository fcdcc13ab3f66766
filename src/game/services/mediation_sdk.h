#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace game {

enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen };
// What a player does with the banner beyond a click.
enum class BannerEvent { ScreenPresented, ScreenDismissed, LeftApplication };

// What a mediation service tells about an advertisement it served.
struct AdInfo {
    std::string networkName;
    std::string placement;
    std::string adUnitId;
    double revenue = 0;
};

// The notifications of a mediation service, delivered on the main thread from Update. Any of them may
// be left empty.
struct AdListener {
    std::function<void()> initialised;
    std::function<void(AdFormat, const AdInfo&)> loaded;
    std::function<void(AdFormat, const std::string& error)> loadFailed;
    std::function<void(AdFormat, const AdInfo&)> displayed;
    std::function<void(AdFormat, const std::string& error)> displayFailed;
    std::function<void(AdFormat, const AdInfo&)> clicked;
    std::function<void(AdFormat, const AdInfo&)> hidden;
    std::function<void(AdFormat, const AdInfo&)> revenuePaid;
    std::function<void(const AdInfo&)> rewardEarned;
    std::function<void(BannerEvent)> bannerEvent;
};

// One mediation network's SDK as the adapters use it: initialise, keep one advertisement per format
// loaded, show it, and the banner at the bottom. On desktop a simulation stands behind it; a phone
// build puts the network's own SDK behind the same calls.
class MediationSdk {
public:
    virtual ~MediationSdk() = default;
    virtual void SetListener(AdListener listener) = 0;
    virtual void Initialise(const std::string& sdkKey) = 0;
    virtual bool IsInitialised() const = 0;
    virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsReady(AdFormat format) const = 0;
    virtual void Show(AdFormat format, const std::string& placement) = 0;
    virtual void SetBannerVisible(bool visible) = 0;
    // The device can reach the network.
    virtual bool Reachable() const = 0;
    // Advances the service by `unscaledSeconds` and delivers its notifications.
    virtual void Update(float unscaledSeconds) = 0;
};

// The SDK of `networkName` ("AppLovin MAX", "ironSource", "AdMob") for this platform.
std::unique_ptr<MediationSdk> CreateMediationSdk(engine::World& world, const std::string& networkName);

} // namespace game
