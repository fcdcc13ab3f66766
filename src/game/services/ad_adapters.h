#pragma once

#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "game/services/ads_config.h"
#include "game/services/mediation_adapter.h"
#include "game/services/mediation_sdk.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

// The AppLovin MAX adapter: keeps an interstitial, a rewarded video, the bottom banner and an app-open
// advertisement loaded, shows them for the ad front, hands back the callers' completion and reward
// at the right moment, retries failed loads after 2, 4, 8 ... s and reports paid impressions.
class AdsManagerMAX : public MediationAdapter {
    KA_COMPONENT(AdsManagerMAX)
public:
    static constexpr const char* NetworkName = "AppLovin MAX";

    AdsManagerMAX() : MediationAdapter(NetworkName, "MAX_SDK") {}

    // Takes the five ids from the record, empty ones included, and initialises the service.
    void StartInit(const DataConfig& dataConfig);
    // App-open advertisement.
    void ShowAdIfReady();
    void LoadInterstitial() override;
    void LoadRewardedAd();
    void DelayInitBanner();
    int AppOpenRequests() const { return _appOpenRequests; }

    std::string MaxSdkKey;
    std::string AppOpenAdUnitId;
    std::string BannerAdUnitId;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    int bannerRetryAttempt = 0;

protected:
    void OnInitialised() override;
    void OnLoaded(AdFormat format, const AdInfo& info) override;
    void OnLoadFailed(AdFormat format, const std::string& error) override;
    void OnRevenuePaid(AdFormat format, const AdInfo& info) override;
    // MAX is asked for the next rewarded video after each display, reward, close and failure and when
    // a request finds none, and for the next app-open ad when one has gone.
    void OnDisplayed(AdFormat format) override;
    void OnRewardEarned() override;
    void OnAdGone(AdFormat format) override;
    void OnRewardedNotReady() override;

private:
    void SetUpFormats();
    void ScheduleLoadRewardedAd(float seconds);

    int _appOpenRequests = 0;
};

// The ironSource adapter: the MAX adapter's plan without app-open and revenue threshold; it mutes the
// game while a full-screen advertisement plays and gives the volume back after it.
class AdsManagerIronsource : public MediationAdapter {
    KA_COMPONENT(AdsManagerIronsource)
public:
    static constexpr const char* NetworkName = "ironSource";

    AdsManagerIronsource() : MediationAdapter(NetworkName, "Ironsource") {}

    void StartInit(const DataConfig& dataConfig);
    void LoadInterstitial() override;

    std::string app_key;
    std::string bannerAdUnit;
    std::string IntertitialAdUnit;
    std::string rewaredAdUnit;
    // The master volume from before the advertisement, given back when it has gone.
    float soundVolume = 1;

protected:
    // The volume is taken at the request, silenced while the advertisement plays and given back when
    // it has gone.
    void OnShowRequest() override;
    void OnDisplayed(AdFormat format) override;
    void OnAdGone(AdFormat format) override;
    void OnInitialised() override;
    void OnLoaded(AdFormat format, const AdInfo& info) override;
    void OnLoadFailed(AdFormat format, const std::string& error) override;
    void OnClicked(AdFormat format) override;
    void OnBannerEvent(BannerEvent event) override;
    void OnRevenuePaid(AdFormat format, const AdInfo& info) override;

private:
    float MasterVolume() const;
    void SetMasterVolume(float volume);
};

// The AdMob app-open adapter; owns the gate that keeps an app-open advertisement from following
// another full-screen advertisement at once, and keeps an AdMob rewarded video loaded.
class AdmobManager : public engine::Behaviour {
    KA_COMPONENT(AdmobManager)
public:
    static constexpr const char* NetworkName = "AdMob";
    static constexpr const char* FirstOpenKey = "first_open_app";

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
