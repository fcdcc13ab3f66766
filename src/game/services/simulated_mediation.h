#pragma once

#include "engine/core/error.h"
#include "engine/core/random.h"
#include "game/services/ad_overlay.h"
#include "game/services/mediation_sdk.h"

#include <cstdint>
#include <string>

namespace game {

// How the desktop's stand-in mediation service behaves (content/settings/ads.json; tests assign
// their own with Override).
struct SimulatedAdSettings {
    // Chance in [0, 1] that a load brings an advertisement.
    float fillRate = 1;
    float initSeconds = 0.5f;
    float loadSeconds = 1;
    // Chance in [0, 1] that a show fails, and that a shown advertisement never reports its close.
    float showFailureRate = 0;
    float lostCloseRate = 0;
    double revenuePerImpression = 0.002;
    float interstitialSeconds = 5;
    float rewardedSeconds = 10;
    float appOpenSeconds = 4;
    // The close (or skip) button shows after this long.
    float closeAfterSeconds = 3;
    bool online = true;
    uint64_t seed = 1;
    // The attribution service's revenue event token.
    std::string attributionToken;
    // Whether the ad front starts the simulated network on the two texts below without a remote
    // configuration (a second after start). Off in the shipped settings: without a fetched
    // configuration the game shows no advertisement.
    bool enabled = false;
    std::string dataNetwork;
    std::string adsConfig;

    // The settings in force: read from the content's settings/ads.json once, unless overridden.
    static const SimulatedAdSettings& Current();
    static void Override(const SimulatedAdSettings& settings);
    // --ads simulated: the file's settings with `enabled` set, for demonstrations and tests.
    static void EnableSimulation();
    // Forgets an override and the file read, so the next Current() reads the file again.
    static void Reset();
};

// Reads `file`; a missing file gives the defaults, a broken one a Content error naming the setting.
engine::Result<SimulatedAdSettings> ReadSimulatedAdSettings(const std::string& file);

// A mediation network simulated on the machine: initialisation, loads that take `loadSeconds` and
// fill at `fillRate`, full-screen advertisements that run for their length on the game's overlay
// with a close button after `closeAfterSeconds`, a reward notification at the end of a rewarded
// video, and the banner strip. Everything runs on unscaled time, so headless runs keep the timing.
class SimulatedMediation : public MediationSdk {
public:
    SimulatedMediation(engine::World& world, std::string networkName);

    void SetListener(AdListener listener) override { _listener = std::move(listener); }
    void Initialise(const std::string& sdkKey) override;
    bool IsInitialised() const override { return _initialised; }
    void Load(AdFormat format, const std::string& adUnitId) override;
    bool IsReady(AdFormat format) const override { return Slot(format).ready; }
    void Show(AdFormat format, const std::string& placement) override;
    void SetBannerVisible(bool visible) override;
    bool Reachable() const override { return _settings.online; }
    void Update(float unscaledSeconds) override;

    // The player's close button; ignored before it shows.
    void Close();
    bool Showing() const { return _showing; }
    // Every load asked of the service for `format`, those it ignored (one already loading or ready)
    // included.
    int LoadRequests(AdFormat format) const { return Slot(format).requests; }
    const AdOverlay& Overlay() const { return _overlay; }

private:
    struct FormatSlot {
        std::string adUnitId;
        bool loading = false;
        bool ready = false;
        float loadLeft = 0;
        int requests = 0;
    };
    FormatSlot& Slot(AdFormat format) { return _slots[static_cast<int>(format)]; }
    const FormatSlot& Slot(AdFormat format) const { return _slots[static_cast<int>(format)]; }
    AdInfo Info(AdFormat format) const;
    bool Roll(float chance);
    void FinishLoad(AdFormat format);
    void EndShow(bool watchedToTheEnd);
    float Length(AdFormat format) const;

    SimulatedAdSettings _settings;
    std::string _networkName;
    AdOverlay _overlay;
    AdListener _listener;
    engine::Random _random;
    FormatSlot _slots[4];
    bool _initialising = false;
    bool _initialised = false;
    float _initLeft = 0;
    bool _showing = false;
    bool _failPending = false;
    AdFormat _shownFormat = AdFormat::Interstitial;
    std::string _shownPlacement;
    float _shownFor = 0;
    bool _closeRequested = false;
    bool _bannerWanted = false;
};

} // namespace game
