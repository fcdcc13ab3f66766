#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/toast.h"
#include "game/data/remote_config.h"
#include "game/services/ad_adapters.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_events.h"
#include "game/services/revenue_events.h"
#include "game/services/simulated_mediation.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr const char* NoVideoMessage = "No internet connection!";
constexpr float GateReopenSeconds = 3;
constexpr float FormatsDelay = 3.5f;
constexpr float LoadDelay = 1;

float RetryDelay(int attempts, int cap) {
    return std::pow(2.0f, static_cast<float>(std::min(cap, attempts)));
}

float Now() {
    return static_cast<float>(engine::Time::SinceStart());
}

} // namespace

bool PlacementAllows(const engine::Component& adapter, PositionAds p, float lastTime) {
    const AdsManager* front = adapter.GetComponent<AdsManager>();
    if (front == nullptr) {
        front = AdsManager::Instance();
    }
    if (front == nullptr) {
        return false;
    }
    const auto it = front->structAds.StructAds.find(PositionAdsName(p));
    return it != front->structAds.StructAds.end() && it->second.IsShow == 1 &&
           it->second.TimeShow < Now() - lastTime;
}

void AdsManagerMAX::Awake() {
    _sdk = CreateMediationSdk(GetWorld(), NetworkName);
    Listen();
}

void AdsManagerMAX::Update() {
    if (!_sdk) {
        return;
    }
    _sdk->Update(engine::Time::UnscaledDeltaTime());
    if (_shownFor >= 0) {
        _shownFor += engine::Time::UnscaledDeltaTime();
        if (_shownFor > LostAdSeconds) {
            engine::Log::Line("MAX: an advertisement never reported its close; taken as failed");
            OnDisplayFailed(_shownFormat);
        }
    }
}

void AdsManagerMAX::StartInit(const DataConfig& dataConfig) {
    MaxSdkKey = dataConfig.ApplovinSDKKey;
    AppOpenAdUnitId = dataConfig.IdOAApplovin;
    BannerAdUnitId = dataConfig.IdBNApplovin;
    InterstitialAdUnitId = dataConfig.IdFAApplovin;
    RewardedAdUnitId = dataConfig.IdRWApplovin;
    _started = true;
    if (_sdk) {
        _sdk->Initialise(MaxSdkKey);
    }
}

void AdsManagerMAX::Listen() {
    AdListener listener;
    listener.initialised = [this] {
        LogEventFirebase("MAX_SDK_Init_Complete");
        LogEventFirebase("MAX_SDK_Init_OpenAds");
        _sdk->Load(AdFormat::AppOpen, AppOpenAdUnitId);
        StartSequence([](AdsManagerMAX* self) -> engine::Sequence {
            co_await engine::WaitForSeconds{FormatsDelay};
            self->SetUpFormats();
        }(this));
    };
    listener.loaded = [this](AdFormat format, const AdInfo& info) {
        switch (format) {
        case AdFormat::Interstitial:
            interstitialRetryAttempt = 0;
            engine::Log::Line("Interstitial AdInfo : " + info.networkName + " : " +
                              std::to_string(info.revenue));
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
    };
    listener.loadFailed = [this](AdFormat format, const std::string& error) {
        switch (format) {
        case AdFormat::Interstitial:
            ++interstitialRetryAttempt;
            CancelInvoke("LoadInterstitial");
            Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt, 5),
                   [this] { LoadInterstitial(); });
            AnalyticsEvents::LogEvent("InterstitialAdLoadFailedEvent");
            engine::Log::Line("Interstitial Load Fail = " + error);
            break;
        case AdFormat::Rewarded:
            ++rewardedRetryAttempt;
            CancelInvoke("LoadRewardedAd");
            Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt, 6), [this] { LoadRewardedAd(); });
            AnalyticsEvents::LogEvent("RewardedVideoAdLoadFailedEvent");
            break;
        case AdFormat::Banner:
            AnalyticsEvents::LogEvent("BannerAdLoadFailedEvent");
            break;
        case AdFormat::AppOpen:
            break;
        }
    };
    listener.displayed = [this](AdFormat format, const AdInfo&) {
        if (format == AdFormat::Rewarded) {
            CancelInvoke("LoadRewardedAd");
            Invoke("LoadRewardedAd", LoadDelay, [this] { LoadRewardedAd(); });
            AnalyticsEvents::LogEvent("RewardedVideoAdDisplayedEvent");
        }
    };
    listener.displayFailed = [this](AdFormat format, const std::string&) { OnDisplayFailed(format); };
    listener.clicked = [this](AdFormat format, const AdInfo&) {
        if (format == AdFormat::Interstitial) {
            AnalyticsEvents::LogEvent("InterAdClickEvent");
            AnalyticsEvents::LogEvent("InterAdClick_" + forceAdsPosition);
        }
    };
    listener.hidden = [this](AdFormat format, const AdInfo&) { OnHidden(format); };
    listener.revenuePaid = [](AdFormat format, const AdInfo& info) {
        if (format == AdFormat::Banner) {
            engine::Log::Line("Banner: paid event");
        }
        ReportPaidImpression(info, SimulatedAdSettings::Current().attributionToken);
    };
    listener.rewardEarned = [this](const AdInfo&) {
        ReopenGate(GateReopenSeconds);
        CancelInvoke("LoadRewardedAd");
        Invoke("LoadRewardedAd", LoadDelay, [this] { LoadRewardedAd(); });
        AnalyticsEvents::LogEvent("RewardedVideoAdRewardedEvent");
        AnalyticsEvents::LogEvent("RewardAdEvent_" + rewardAdsPosition);
    };
    _sdk->SetListener(std::move(listener));
}

void AdsManagerMAX::SetUpFormats() {
    CancelInvoke("LoadInterstitial");
    Invoke("LoadInterstitial", LoadDelay, [this] { LoadInterstitial(); });
    CancelInvoke("LoadRewardedAd");
    Invoke("LoadRewardedAd", LoadDelay, [this] { LoadRewardedAd(); });
    CancelInvoke("DelayInitBanner");
    Invoke("DelayInitBanner", LoadDelay, [this] { DelayInitBanner(); });
}

void AdsManagerMAX::LoadInterstitial() {
    if (_sdk && CheckInternet() && _sdk->IsInitialised() && !_sdk->IsReady(AdFormat::Interstitial)) {
        _sdk->Load(AdFormat::Interstitial, InterstitialAdUnitId);
    }
}

void AdsManagerMAX::LoadRewardedAd() {
    if (_sdk && _sdk->IsInitialised()) {
        _sdk->Load(AdFormat::Rewarded, RewardedAdUnitId);
    }
}

void AdsManagerMAX::DelayInitBanner() {
    if (_sdk) {
        _sdk->Load(AdFormat::Banner, BannerAdUnitId);
    }
    isCreateBanner = true;
    ShowBanner();
}

void AdsManagerMAX::OnHidden(AdFormat format) {
    _shownFor = -1;
    switch (format) {
    case AdFormat::Interstitial:
        StartSequence(InterstitialClosed());
        ReopenGate(GateReopenSeconds);
        lastTime = Now();
        break;
    case AdFormat::Rewarded:
        ReopenGate(GateReopenSeconds);
        CancelInvoke("LoadRewardedAd");
        Invoke("LoadRewardedAd", LoadDelay, [this] { LoadRewardedAd(); });
        StartSequence(RewardClosed());
        AnalyticsEvents::LogEvent("RewardedVideoAdDismissedEvent");
        break;
    case AdFormat::AppOpen:
        if (_sdk) {
            _sdk->Load(AdFormat::AppOpen, AppOpenAdUnitId);
        }
        break;
    case AdFormat::Banner:
        break;
    }
}

void AdsManagerMAX::OnDisplayFailed(AdFormat format) {
    _shownFor = -1;
    switch (format) {
    case AdFormat::Interstitial:
        StartSequence(InterstitialFailed());
        ReopenGate(0);
        break;
    case AdFormat::Rewarded:
        CancelInvoke("LoadRewardedAd");
        Invoke("LoadRewardedAd", LoadDelay, [this] { LoadRewardedAd(); });
        ReopenGate(0);
        AnalyticsEvents::LogEvent("RewardedVideoAdShowFailedEvent");
        // The reward of a video that never played is not given: the slot is emptied here rather than
        // left for the next video's close to pay out.
        actionRewarded = nullptr;
        break;
    case AdFormat::AppOpen:
        ReopenGate(0);
        if (_sdk) {
            _sdk->Load(AdFormat::AppOpen, AppOpenAdUnitId);
        }
        break;
    case AdFormat::Banner:
        break;
    }
}

engine::Sequence AdsManagerMAX::InterstitialClosed() {
    co_await engine::NextFrame{};
    RunOnce(actionFullAds);
    CancelInvoke("LoadInterstitial");
    Invoke("LoadInterstitial", LoadDelay, [this] { LoadInterstitial(); });
    AnalyticsEvents::LogEvent("InterAdClosedEvent");
    AnalyticsEvents::LogEvent("InterAdClosed_" + forceAdsPosition);
}

engine::Sequence AdsManagerMAX::InterstitialFailed() {
    co_await engine::NextFrame{};
    RunOnce(actionFullAds);
    CancelInvoke("LoadInterstitial");
    Invoke("LoadInterstitial", LoadDelay, [this] { LoadInterstitial(); });
    AnalyticsEvents::LogEvent("InterstitialAdShowFailedEvent");
}

engine::Sequence AdsManagerMAX::RewardClosed() {
    co_await engine::NextFrame{};
    if (actionRewarded) {
        std::function<void()> reward = std::move(actionRewarded);
        actionRewarded = nullptr;
        reward();
        AnalyticsEvents::LogEvent("RewardedVideoAdRewardedEvent");
    }
}

void AdsManagerMAX::CloseGate() {
    if (AdmobManager* admob = GetComponent<AdmobManager>()) {
        admob->_appceptShowAds = false;
    }
}

void AdsManagerMAX::ReopenGate(float seconds) {
    if (AdmobManager* admob = GetComponent<AdmobManager>()) {
        admob->ReopenGateAfter(seconds);
    }
}

// The callback is taken by value: the adapter keeps it until its advertisement closes.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void AdsManagerMAX::ShowInterstial(PositionAds p, std::function<void()> actionDone) {
    ++_interstitialRequests;
    // One advertisement at a time: a request while one is on screen is answered at once, and the flow
    // already waiting keeps its own callback.
    if (actionFullAds || actionRewarded) {
        RunOnce(actionDone);
        return;
    }
    const std::string name = PositionAdsName(p);
    engine::Log::Line("MAX_SDK_ShowIntertitial = " + name);
    forceAdsPosition = name;
    if (!PlacementAllows(*this, p, lastTime)) {
        RunOnce(actionDone);
        return;
    }
    if (IsIntertitialReady()) {
        actionFullAds = std::move(actionDone);
        CloseGate();
        _shownFor = 0;
        _shownFormat = AdFormat::Interstitial;
        _sdk->Show(AdFormat::Interstitial, name);
        return;
    }
    RunOnce(actionDone);
    AnalyticsEvents::LogEvent(CheckInternet() ? "InterstitialNotReady_InternetReady"
                                              : "InterstitialNotReady_InternetNotReady");
    AnalyticsEvents::LogEvent("InterstitialNotReady");
    engine::Log::Line("Check Show Intertitial = ads not ready");
}

// The callback is taken by value: the adapter keeps it until its video closes.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void AdsManagerMAX::ShowRewardVideo(std::function<void()> actionDone, const std::string& position) {
    ++_rewardedRequests;
    // A video asked for while an advertisement is on screen pays nothing: the one showing keeps its flow.
    if (actionFullAds || actionRewarded) {
        engine::Log::Line("rewarded video asked for while an advertisement is on screen: ignored");
        return;
    }
    rewardAdsPosition = position;
    AnalyticsEvents::LogEvent("RewardedVideo_Click_" + position);
    if (RewardedIsReady()) {
        actionRewarded = std::move(actionDone);
        CloseGate();
        _shownFor = 0;
        _shownFormat = AdFormat::Rewarded;
        _sdk->Show(AdFormat::Rewarded, position);
        return;
    }
    engine::Toast::Current().Show(NoVideoMessage);
    AnalyticsEvents::LogEvent(CheckInternet() ? "RewardedVideoAdNotReady_InternetReady"
                                              : "RewardedVideoAdNotReady_InternetNotReady");
    AnalyticsEvents::LogEvent("RewardedVideoAdNotReady");
    LoadRewardedAd();
}

void AdsManagerMAX::ShowBanner() {
    engine::Log::Line("MAX_SDK_Banner_Show");
    const RemoteConfig* config = RemoteConfig::Instance();
    if (config != nullptr && config->isShowBanner != 0 && isCreateBanner && _sdk) {
        engine::Log::Line("MAX_SDK_Banner_Show_Action");
        _sdk->SetBannerVisible(true);
    }
}

void AdsManagerMAX::HideBanner() {
    if (_sdk) {
        _sdk->SetBannerVisible(false);
    }
}

void AdsManagerMAX::ShowAdIfReady() {
    ++_appOpenRequests;
    engine::Log::Line("MAX_SDK_ShowIfReady");
    if (_sdk && _sdk->IsReady(AdFormat::AppOpen)) {
        const AdmobManager* admob = GetComponent<AdmobManager>();
        if (admob != nullptr && !admob->AppceptShowAds()) {
            engine::Log::Line("MAX_SDK_ShowIfReady_appcept=false");
            return;
        }
        CloseGate();
        _shownFor = 0;
        _shownFormat = AdFormat::AppOpen;
        _sdk->Show(AdFormat::AppOpen, "app_open");
        engine::Log::Line("MAX_SDK_ShowIfReady_appcept=true");
        return;
    }
    engine::Log::Line("MAX_SDK_ShowIfReady_Ads_Not_Ready");
    if (_sdk && _started) {
        _sdk->Load(AdFormat::AppOpen, AppOpenAdUnitId);
    }
}

void AdsManagerMAX::LogEventFirebase(const std::string& str) {
    AnalyticsEvents::LogEvent(str);
    engine::Log::Line("Push Firebase Event: " + str);
}

bool AdsManagerMAX::RewardedIsReady() const {
    return _started && _sdk && _sdk->IsReady(AdFormat::Rewarded);
}

bool AdsManagerMAX::IsIntertitialReady() const {
    return _started && _sdk && _sdk->IsReady(AdFormat::Interstitial);
}

bool AdsManagerMAX::IsIntertitialReadyToShow(PositionAds p) const {
    return IsIntertitialReady() && PlacementAllows(*this, p, lastTime);
}

bool AdsManagerMAX::CheckInternet() const {
    return _sdk && _sdk->Reachable();
}

} // namespace game
