#include "game/services/ad_adapters.h"

#include "engine/platform/toast.h"

namespace game {
namespace {

constexpr const char* NoVideoMessage = "No internet connection!";

} // namespace

void AdsManagerMAX::StartInit(const DataConfig& dataConfig) {
    MaxSdkKey = dataConfig.ApplovinSDKKey;
    AppOpenAdUnitId = dataConfig.IdOAApplovin;
    BannerAdUnitId = dataConfig.IdBNApplovin;
    InterstitialAdUnitId = dataConfig.IdFAApplovin;
    RewardedAdUnitId = dataConfig.IdRWApplovin;
    _started = true;
}

// The callback is taken by value: a started adapter keeps it until its ad closes.
void AdsManagerMAX::ShowInterstial(
    PositionAds, std::function<void()> actionDone) { // NOLINT(performance-unnecessary-value-param)
    ++_interstitialRequests;
    if (actionDone) {
        actionDone();
    }
}

// The callback is taken by value: a started adapter keeps it until its ad closes.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void AdsManagerMAX::ShowRewardVideo(std::function<void()>, const std::string&) {
    ++_rewardedRequests;
    engine::Toast::Current().Show(NoVideoMessage);
}

void AdsManagerMAX::ShowBanner() {}

void AdsManagerMAX::HideBanner() {}

void AdsManagerMAX::ShowAdIfReady() {
    ++_appOpenRequests;
}

void AdsManagerIronsource::StartInit(const DataConfig& dataConfig) {
    app_key = dataConfig.IrsSDKKey;
    bannerAdUnit = dataConfig.IdBNIrs;
    IntertitialAdUnit = dataConfig.IdFAIrs;
    rewaredAdUnit = dataConfig.IdRWIrs;
    _started = true;
}

// The callback is taken by value: a started adapter keeps it until its ad closes.
void AdsManagerIronsource::ShowInterstial(
    PositionAds, std::function<void()> actionDone) { // NOLINT(performance-unnecessary-value-param)
    ++_interstitialRequests;
    if (actionDone) {
        actionDone();
    }
}

// The callback is taken by value: a started adapter keeps it until its ad closes.
void AdsManagerIronsource::ShowRewardVideo(
    std::function<void()>, const std::string&) { // NOLINT(performance-unnecessary-value-param)
    ++_rewardedRequests;
    engine::Toast::Current().Show(NoVideoMessage);
}

void AdsManagerIronsource::ShowBanner() {}

void AdsManagerIronsource::HideBanner() {}

void AdmobManager::StartInit() {
    _started = true;
}

void AdmobManager::ShowAdIfAvailable() {
    ++_appOpenRequests;
}

} // namespace game
