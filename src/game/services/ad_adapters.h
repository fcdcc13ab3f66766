#pragma once

#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "game/services/ads_config.h"
#include "game/services/mediation_sdk.h"
#include "game/services/position_ads.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

class AdmobManager;

// A shown advertisement that has not reported its close after this many real seconds is taken as
// failed, so that a flow waiting on it goes on.
constexpr float LostAdSeconds = 60;

// Runs the waiting callback in `slot`, if any, leaving the slot empty first (so a callback that asks
// for the next advertisement finds the slot free).
inline void RunOnce(std::function<void()>& slot) {
    if (slot) {
        std::function<void()> call = std::move(slot);
        slot = nullptr;
        call();
    }
}

// The placement table of the ad front allows an interstitial at `p` now, the last one having closed
// at `lastTime` (scaled seconds since start).
bool PlacementAllows(const engine::Component& adapter, PositionAds p, float lastTime);

// The AppLovin MAX adapter: keeps an interstitial, a rewarded video, the bottom banner and an app-open
// advertisement loaded, shows them for the ad front, hands back the callers' completion and reward
// at the right moment, retries failed loads after 2, 4, 8 ... s and reports paid impressions.
class AdsManagerMAX : public engine::Behaviour {
    KA_COMPONENT(AdsManagerMAX)
public:
    static constexpr const char* NetworkName = "AppLovin MAX";

    void Awake() override;
    void Update() override;

    // Takes the five ids from the record, empty ones included, and initialises the service.
    void StartInit(const DataConfig& dataConfig);
    // `actionDone` runs exactly once: at once when no interstitial is shown, else one frame after it
    // closes or fails to show.
    void ShowInterstial(PositionAds p, std::function<void()> actionDone);
    // `actionDone` is the reward, given one frame after the video closes; it never runs when no video
    // is ready.
    void ShowRewardVideo(std::function<void()> actionDone, const std::string& position);
    void ShowBanner();
    void HideBanner();
    // App-open advertisement.
    void ShowAdIfReady();
    void LoadInterstitial();
    void LoadRewardedAd();
    void DelayInitBanner();
    void LogEventFirebase(const std::string& str);
    bool RewardedIsReady() const;
    bool IsIntertitialReady() const;
    bool IsIntertitialReadyToShow(PositionAds p) const;
    bool CheckInternet() const;
    bool Started() const { return _started; }
    MediationSdk* Sdk() const { return _sdk.get(); }
    // Requests that reached this adapter, for diagnostics.
    int InterstitialRequests() const { return _interstitialRequests; }
    int RewardedRequests() const { return _rewardedRequests; }
    int AppOpenRequests() const { return _appOpenRequests; }

    std::string MaxSdkKey;
    std::string AppOpenAdUnitId;
    std::string BannerAdUnitId;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    float lastTime = -100;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int bannerRetryAttempt = 0;
    bool isCreateBanner = false;
    // The waiting flows; while one is set a new request is answered at once (no second advertisement).
    std::function<void()> actionFullAds;
    std::function<void()> actionRewarded;
    std::string forceAdsPosition;
    std::string rewardAdsPosition;

private:
    void Listen();
    void SetUpFormats();
    void OnHidden(AdFormat format);
    void OnDisplayFailed(AdFormat format);
    engine::Sequence InterstitialClosed();
    engine::Sequence InterstitialFailed();
    engine::Sequence RewardClosed();
    void CloseGate();
    void ReopenGate(float seconds);

    std::unique_ptr<MediationSdk> _sdk;
    bool _started = false;
    int _interstitialRequests = 0;
    int _rewardedRequests = 0;
    int _appOpenRequests = 0;
    float _shownFor = -1;
    AdFormat _shownFormat = AdFormat::Interstitial;
};

// The ironSource adapter: the MAX adapter's plan without app-open and revenue threshold; it mutes the
// game while a full-screen advertisement plays and gives the volume back after it.
class AdsManagerIronsource : public engine::Behaviour {
    KA_COMPONENT(AdsManagerIronsource)
public:
    static constexpr const char* NetworkName = "ironSource";

    void Awake() override;
    void Update() override;

    void StartInit(const DataConfig& dataConfig);
    void ShowInterstial(PositionAds p, std::function<void()> actionDone);
    void ShowRewardVideo(std::function<void()> actionDone, const std::string& position);
    void ShowBanner();
    void HideBanner();
    void LoadInterstitial();
    bool RewardedIsReady() const;
    bool IsIntertitialReady() const;
    bool CheckInternet() const;
    bool Started() const { return _started; }
    MediationSdk* Sdk() const { return _sdk.get(); }
    int InterstitialRequests() const { return _interstitialRequests; }
    int RewardedRequests() const { return _rewardedRequests; }

    std::string app_key;
    std::string bannerAdUnit;
    std::string IntertitialAdUnit;
    std::string rewaredAdUnit;
    float lastTime = -100;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    bool isCreateBanner = false;
    float soundVolume = 1;
    std::function<void()> actionFullAds;
    std::function<void()> actionRewarded;
    std::string forceAdsPosition;
    std::string rewardAdsPosition;

private:
    void Listen();
    engine::Sequence InterstitialClosed();
    engine::Sequence InterstitialFailed();
    engine::Sequence RewardClosed();
    void CloseGate();
    void ReopenGate(float seconds);
    float MasterVolume() const;
    void SetMasterVolume(float volume);

    std::unique_ptr<MediationSdk> _sdk;
    bool _started = false;
    int _interstitialRequests = 0;
    int _rewardedRequests = 0;
    float _shownFor = -1;
    AdFormat _shownFormat = AdFormat::Interstitial;
};

// The AdMob app-open adapter; owns the gate that keeps an app-open advertisement from following
// another full-screen advertisement at once, and keeps an AdMob rewarded video loaded.
class AdmobManager : public engine::Behaviour {
    KA_COMPONENT(AdmobManager)
public:
    static constexpr const char* NetworkName = "AdMob";
    static constexpr const char* FirstOpenKey = "first_open_app";

    static inline engine::Ref<AdmobManager> instance;

    void Awake() override;
    void Update() override;

    void StartInit();
    void ShowAdIfAvailable();
    // The reward runs at the earned-reward notification.
    void ShowAdmobRewardAds(std::function<void()> actionReward, const std::string& rewardPos);
    void LoadAd();
    void LoadReward();
    bool RewardedIsReady() const;
    bool CheckInternet() const;
    bool AppceptShowAds() const { return _appceptShowAds; }
    bool Started() const { return _started; }
    bool HasAd() const { return _hasAd; }
    bool IsShowingAd() const { return isShowingAd; }
    MediationSdk* Sdk() const { return _sdk.get(); }
    int AppOpenRequests() const { return _appOpenRequests; }
    // Opens the gate after `seconds` of scaled time (0: at once); a later call takes its place.
    void ReopenGateAfter(float seconds);

    bool _appceptShowAds = true;
    bool isShowingAd = false;
    std::function<void()> rewardedAction;
    std::string rewardedPosition;
    // The two ad unit ids (settings).
    std::string _appOpenUnitId = "ca-app-pub-0000000000000000/0000000000";
    std::string _rewardedUnitId = "ca-app-pub-0000000000000000/0000000001";

    void Fields(engine::FieldVisitor& visitor) override;

private:
    void Listen();
    engine::Sequence GateAfter(float seconds);
    engine::Sequence RetryLoadAd();
    engine::Sequence RetryLoadReward();

    std::unique_ptr<MediationSdk> _sdk;
    engine::SequenceHandle _gate;
    bool _started = false;
    bool _hasAd = false;
    bool _loadingAd = false;
    int _appOpenRequests = 0;
};

// Registers the ad front and its adapters.
void RegisterServicesComponents();

} // namespace game
