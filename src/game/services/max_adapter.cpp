/*
 * Runs the MAX side of the advertisements, with a staggered start: the app-open advertisement is
 * requested as soon as the service is up, the other formats after FormatsDelay and a further
 * LoadDelay. Rewarded videos reload through one named timer that load failures, displays, rewards
 * and closes restart, while interstitial retries are left to the shared base. App-open shows also
 * ask the gate kept on the AdMob component.
 */
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/services/ad_adapters.h"
#include "game/services/analytics_events.h"
#include "game/services/revenue_events.h"
#include "game/services/simulated_mediation.h"

namespace game {
namespace {

constexpr float FormatsDelay = 3.5f;
constexpr int RewardedRetryCap = 6;

} // namespace

void AdsManagerMAX::StartInit(const DataConfig& dataConfig) {
    MaxSdkKey = dataConfig.ApplovinSDKKey;
    AppOpenAdUnitId = dataConfig.IdOAApplovin;
    BannerAdUnitId = dataConfig.IdBNApplovin;
    InterstitialAdUnitId = dataConfig.IdFAApplovin;
    RewardedAdUnitId = dataConfig.IdRWApplovin;
    MarkStarted();
    InitialiseSdk(MaxSdkKey);
}

void AdsManagerMAX::OnInitialised() {
    LogEventFirebase("MAX_SDK_Init_Complete");
    LogEventFirebase("MAX_SDK_Init_OpenAds");
    _sdk->Load(AdFormat::AppOpen, AppOpenAdUnitId);
    // The adapter is passed as a parameter rather than captured: a parameter is copied into the
    // coroutine frame, while a capture would die with the temporary lambda before the wait ends.
    StartSequence([](AdsManagerMAX* self) -> engine::Sequence {
        co_await engine::WaitForSeconds{FormatsDelay};
        self->SetUpFormats();
    }(this));
}

void AdsManagerMAX::OnLoaded(AdFormat format, const AdInfo& info) {
    switch (format) {
    case AdFormat::Interstitial:
        engine::Log::Line("Interstitial AdInfo : " + info.networkName + " : " + std::to_string(info.revenue));
        AnalyticsEvents::LogEvent("InterstitialAdLoadedEvent");
        break;
    case AdFormat::Rewarded:
        rewardedRetryAttempt = 0;
        AnalyticsEvents::LogEvent("RewardedVideoAdLoadSuccessEvent");
        break;
    case AdFormat::Banner:
        AnalyticsEvents::LogEvent("BannerAdLoadedEvent");
        break;
    case AdFormat::AppOpen:
        engine::Log::Line("MAX_SDK_Loaded_Event");
        break;
    }
}

void AdsManagerMAX::OnLoadFailed(AdFormat format, const std::string& error) {
    if (format == AdFormat::Interstitial) {
        engine::Log::Line("Interstitial Load Fail = " + error);
    } else if (format == AdFormat::Rewarded) {
        // Counted before the delay is worked out: the first failure waits 2 s, the second 4 s, and
        // from the sixth on the wait stays at 64 s until a successful load resets the count.
        ++rewardedRetryAttempt;
        ScheduleLoadRewardedAd(RetryDelay(rewardedRetryAttempt, RewardedRetryCap));
        AnalyticsEvents::LogEvent("RewardedVideoAdLoadFailedEvent");
    } else if (format == AdFormat::Banner) {
        AnalyticsEvents::LogEvent("BannerAdLoadFailedEvent");
    }
}

void AdsManagerMAX::OnRevenuePaid(AdFormat format, const AdInfo& info) {
    if (format == AdFormat::Banner) {
        engine::Log::Line("Banner: paid event");
    }
    ReportPaidImpression(info, SimulatedAdSettings::Current().attributionToken);
}

void AdsManagerMAX::OnDisplayed(AdFormat format) {
    if (format == AdFormat::Rewarded) {
        ScheduleLoadRewardedAd(LoadDelay);
    }
}

void AdsManagerMAX::OnAdGone(AdFormat format) {
    if (format == AdFormat::Rewarded) {
        ScheduleLoadRewardedAd(LoadDelay);
    } else if (format == AdFormat::AppOpen && _sdk) {
        // A closed app-open ad leaves the gate shut: the other formats' sequences and AdMob open it.
        _sdk->Load(AdFormat::AppOpen, AppOpenAdUnitId);
    }
}

void AdsManagerMAX::OnRewardEarned() {
    ScheduleLoadRewardedAd(LoadDelay);
}

void AdsManagerMAX::OnRewardedNotReady() {
    LoadRewardedAd();
}

void AdsManagerMAX::SetUpFormats() {
    if (!Started()) {
        return; // stopped while it waited
    }
    ScheduleLoadInterstitial(LoadDelay);
    ScheduleLoadRewardedAd(LoadDelay);
    CancelInvoke("DelayInitBanner");
    Invoke("DelayInitBanner", LoadDelay, [this] { DelayInitBanner(); });
}

// Replaces a load still pending, so a display, its reward and its close in quick succession leave
// one load waiting, timed from the last of them.
void AdsManagerMAX::ScheduleLoadRewardedAd(float seconds) {
    CancelInvoke("LoadRewardedAd");
    Invoke("LoadRewardedAd", seconds, [this] { LoadRewardedAd(); });
}

void AdsManagerMAX::LoadInterstitial() {
    if (_sdk && CheckInternet() && _sdk->IsInitialised() && !_sdk->IsReady(AdFormat::Interstitial)) {
        _sdk->Load(AdFormat::Interstitial, InterstitialAdUnitId);
    }
}

// Unlike the interstitial load, this asks without checking reachability or readiness; a reported
// failure comes back through OnLoadFailed, which schedules the next try.
void AdsManagerMAX::LoadRewardedAd() {
    if (_sdk && _sdk->IsInitialised()) {
        _sdk->Load(AdFormat::Rewarded, RewardedAdUnitId);
    }
}

void AdsManagerMAX::DelayInitBanner() {
    if (_sdk) {
        _sdk->Load(AdFormat::Banner, BannerAdUnitId);
    }
    // Set without waiting for the banner to load, because ShowBanner does not act until this flag
    // is true.
    isCreateBanner = true;
    ShowBanner();
}

void AdsManagerMAX::ShowAdIfReady() {
    ++_appOpenRequests;
    engine::Log::Line("MAX_SDK_ShowIfReady");
    if (_sdk && _sdk->IsReady(AdFormat::AppOpen)) {
        const AdmobManager* admob = GetComponent<AdmobManager>();
        // A shut gate turns the request away without showing anything; with no AdMob component
        // there is no gate to ask.
        if (admob != nullptr && !admob->AppceptShowAds()) {
            engine::Log::Line("MAX_SDK_ShowIfReady_appcept=false");
            return;
        }
        ShowFullScreen(AdFormat::AppOpen, "app_open");
        engine::Log::Line("MAX_SDK_ShowIfReady_appcept=true");
        return;
    }
    engine::Log::Line("MAX_SDK_ShowIfReady_Ads_Not_Ready");
    // A stopped network loads nothing. While started, this is also how a failed app-open load gets
    // another try, since OnLoadFailed does nothing for that format.
    if (_sdk && Started()) {
        _sdk->Load(AdFormat::AppOpen, AppOpenAdUnitId);
    }
}

} // namespace game
