#pragma once

#include "engine/core/component.h"
#include "game/services/ads_config.h"
#include "game/services/position_ads.h"

#include <functional>
#include <string>

namespace game {

// The mediation adapters on the ad front's object, as far as the front calls them. No mediation
// service is connected to them yet: they report that nothing is ready, so an interstitial request
// completes at once and a rewarded request shows "No internet connection!" without rewarding.

// The AppLovin MAX adapter.
class AdsManagerMAX : public engine::Behaviour {
    KA_COMPONENT(AdsManagerMAX)
public:
    // Takes the five ids from the record, empty ones included.
    void StartInit(const DataConfig& dataConfig);
    // `actionDone` runs exactly once, at once when no interstitial is shown.
    void ShowInterstial(PositionAds p, std::function<void()> actionDone);
    // `actionDone` is the reward; it never runs when no video is ready.
    void ShowRewardVideo(std::function<void()> actionDone, const std::string& position);
    void ShowBanner();
    void HideBanner();
    // App-open advertisement.
    void ShowAdIfReady();
    bool RewardedIsReady() const { return false; }
    bool IsIntertitialReady() const { return false; }
    bool Started() const { return _started; }
    // Requests that reached this adapter, for diagnostics.
    int InterstitialRequests() const { return _interstitialRequests; }
    int RewardedRequests() const { return _rewardedRequests; }
    int AppOpenRequests() const { return _appOpenRequests; }

    std::string MaxSdkKey;
    std::string AppOpenAdUnitId;
    std::string BannerAdUnitId;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;

private:
    bool _started = false;
    int _interstitialRequests = 0;
    int _rewardedRequests = 0;
    int _appOpenRequests = 0;
};

// The ironSource adapter.
class AdsManagerIronsource : public engine::Behaviour {
    KA_COMPONENT(AdsManagerIronsource)
public:
    void StartInit(const DataConfig& dataConfig);
    void ShowInterstial(PositionAds p, std::function<void()> actionDone);
    void ShowRewardVideo(std::function<void()> actionDone, const std::string& position);
    void ShowBanner();
    void HideBanner();
    bool RewardedIsReady() const { return false; }
    bool IsIntertitialReady() const { return false; }
    bool Started() const { return _started; }
    int InterstitialRequests() const { return _interstitialRequests; }
    int RewardedRequests() const { return _rewardedRequests; }

    std::string app_key;
    std::string bannerAdUnit;
    std::string IntertitialAdUnit;
    std::string rewaredAdUnit;

private:
    bool _started = false;
    int _interstitialRequests = 0;
    int _rewardedRequests = 0;
};

// The AdMob app-open adapter; owns the gate that keeps an app-open advertisement from following
// another full-screen advertisement at once.
class AdmobManager : public engine::Behaviour {
    KA_COMPONENT(AdmobManager)
public:
    void StartInit();
    void ShowAdIfAvailable();
    bool AppceptShowAds() const { return _appceptShowAds; }
    bool Started() const { return _started; }
    int AppOpenRequests() const { return _appOpenRequests; }

    bool _appceptShowAds = true;

private:
    bool _started = false;
    int _appOpenRequests = 0;
};

// Registers the ad front and its adapters.
void RegisterServicesComponents();

} // namespace game
