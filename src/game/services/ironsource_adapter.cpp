#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/net/analytics.h"
#include "engine/platform/toast.h"
#include "game/data/remote_config.h"
#include "game/services/ad_adapters.h"
#include "game/services/analytics_events.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float GateReopenSeconds = 3;
constexpr float LoadDelay = 1;

void LogEventFirebase(const std::string& name) {
    AnalyticsEvents::LogEvent(name);
    engine::Log::Line("Push Firebase Event: " + name);
}

} // namespace

void AdsManagerIronsource::Awake() {
    _sdk = CreateMediationSdk(GetWorld(), NetworkName);
    Listen();
}

void AdsManagerIronsource::Update() {
    if (!_sdk) {
        return;
    }
    _sdk->Update(engine::Time::UnscaledDeltaTime());
    if (_shownFor >= 0) {
        _shownFor += engine::Time::UnscaledDeltaTime();
        if (_shownFor > LostAdSeconds) {
            engine::Log::Line("ironSource: an advertisement never reported its close; taken as failed");
            _shownFor = -1;
            SetMasterVolume(soundVolume);
            ReopenGate(0);
            if (_shownFormat == AdFormat::Interstitial) {
                StartSequence(InterstitialFailed());
            } else {
                actionRewarded = nullptr;
            }
        }
    }
}

float AdsManagerIronsource::MasterVolume() const {
    const engine::AudioSystem* audio = GetWorld().GetSystem<engine::AudioSystem>();
    return audio != nullptr ? audio->MasterVolume() : soundVolume;
}

void AdsManagerIronsource::SetMasterVolume(float volume) {
    if (engine::AudioSystem* audio = GetWorld().GetSystem<engine::AudioSystem>()) {
        audio->SetMasterVolume(volume);
    }
}

void AdsManagerIronsource::StartInit(const DataConfig& dataConfig) {
    app_key = dataConfig.IrsSDKKey;
    bannerAdUnit = dataConfig.IdBNIrs;
    IntertitialAdUnit = dataConfig.IdFAIrs;
    rewaredAdUnit = dataConfig.IdRWIrs;
    _started = true;
    engine::Log::Line("Ironsource_Start");
    if (_sdk) {
        _sdk->Initialise(app_key);
    }
}

void AdsManagerIronsource::Listen() {
    AdListener listener;
    listener.initialised = [this] {
        engine::Log::Line("Ironsource_Init_Complete");
        CancelInvoke("LoadInterstitial");
        Invoke("LoadInterstitial", LoadDelay, [this] { LoadInterstitial(); });
        // The service keeps its rewarded video loaded by itself.
        _sdk->Load(AdFormat::Rewarded, rewaredAdUnit);
        _sdk->Load(AdFormat::Banner, bannerAdUnit);
    };
    listener.loaded = [this](AdFormat format, const AdInfo&) {
        if (format == AdFormat::Interstitial) {
            interstitialRetryAttempt = 0;
            LogEventFirebase("InterstitialAdLoadedEvent");
        } else if (format == AdFormat::Banner) {
            engine::Log::Line("Banner Event Loaded");
            isCreateBanner = true;
            ShowBanner();
        }
    };
    listener.loadFailed = [this](AdFormat format, const std::string&) {
        if (format == AdFormat::Interstitial) {
            ++interstitialRetryAttempt;
            CancelInvoke("LoadInterstitial");
            Invoke("LoadInterstitial",
                   std::pow(2.0f, static_cast<float>(std::min(5, interstitialRetryAttempt))),
                   [this] { LoadInterstitial(); });
            AnalyticsEvents::LogEvent("InterstitialAdLoadFailedEvent");
        } else if (format == AdFormat::Rewarded) {
            // Availability comes back by itself: the service retries its own loads.
            Invoke("ReloadRewarded", 30, [this] { _sdk->Load(AdFormat::Rewarded, rewaredAdUnit); });
        } else if (format == AdFormat::Banner) {
            engine::Log::Line("Banner Event Load Fail With id: " + bannerAdUnit);
        }
    };
    listener.displayed = [this](AdFormat format, const AdInfo&) {
        if (format == AdFormat::Rewarded) {
            soundVolume = MasterVolume();
            AnalyticsEvents::LogEvent("RewardedVideoAdDisplayedEvent");
        }
        SetMasterVolume(0);
    };
    listener.displayFailed = [this](AdFormat format, const std::string&) {
        _shownFor = -1;
        SetMasterVolume(soundVolume);
        ReopenGate(0);
        if (format == AdFormat::Interstitial) {
            StartSequence(InterstitialFailed());
        } else if (format == AdFormat::Rewarded) {
            AnalyticsEvents::LogEvent("RewardedVideoAdShowFailedEvent");
            actionRewarded = nullptr;
        }
    };
    listener.clicked = [this](AdFormat format, const AdInfo&) {
        if (format == AdFormat::Interstitial) {
            AnalyticsEvents::LogEvent("InterAdClickEvent");
            AnalyticsEvents::LogEvent("InterAdClick_" + forceAdsPosition);
        } else if (format == AdFormat::Banner) {
            engine::Log::Line("Banner Event Click");
        }
    };
    listener.hidden = [this](AdFormat format, const AdInfo&) {
        _shownFor = -1;
        ReopenGate(GateReopenSeconds);
        SetMasterVolume(soundVolume);
        if (format == AdFormat::Interstitial) {
            StartSequence(InterstitialClosed());
            lastTime = static_cast<float>(engine::Time::SinceStart());
        } else if (format == AdFormat::Rewarded) {
            StartSequence(RewardClosed());
            AnalyticsEvents::LogEvent("RewardedVideoAdDismissedEvent");
            _sdk->Load(AdFormat::Rewarded, rewaredAdUnit);
        }
    };
    listener.revenuePaid = [](AdFormat format, const AdInfo& info) {
        if (format == AdFormat::Banner) {
            return;
        }
        using engine::AnalyticsParam;
        engine::AnalyticsSink::Current().LogEvent(
            "ad_impression",
            {AnalyticsParam{"ad_platform", std::string("ironSource")},
             AnalyticsParam{"ad_source", info.networkName}, AnalyticsParam{"ad_unit_name", info.placement},
             AnalyticsParam{"ad_format", info.adUnitId}, AnalyticsParam{"currency", std::string("USD")},
             AnalyticsParam{"value", info.revenue > 0 ? std::to_string(info.revenue) : std::string()}});
    };
    listener.rewardEarned = [this](const AdInfo&) {
        ReopenGate(GateReopenSeconds);
        AnalyticsEvents::LogEvent("RewardedVideoAdRewardedEvent");
        AnalyticsEvents::LogEvent("RewardAdEvent_" + rewardAdsPosition);
    };
    _sdk->SetListener(std::move(listener));
}

void AdsManagerIronsource::LoadInterstitial() {
    if (_sdk && CheckInternet() && !_sdk->IsReady(AdFormat::Interstitial)) {
        _sdk->Load(AdFormat::Interstitial, IntertitialAdUnit);
    }
}

engine::Sequence AdsManagerIronsource::InterstitialClosed() {
    co_await engine::NextFrame{};
    RunOnce(actionFullAds);
    CancelInvoke("LoadInterstitial");
    Invoke("LoadInterstitial", LoadDelay, [this] { LoadInterstitial(); });
    AnalyticsEvents::LogEvent("InterAdClosedEvent");
    AnalyticsEvents::LogEvent("InterAdClosed_" + forceAdsPosition);
}

engine::Sequence AdsManagerIronsource::InterstitialFailed() {
    co_await engine::NextFrame{};
    RunOnce(actionFullAds);
    CancelInvoke("LoadInterstitial");
    Invoke("LoadInterstitial", LoadDelay, [this] { LoadInterstitial(); });
    AnalyticsEvents::LogEvent("InterstitialAdShowFailedEvent");
}

engine::Sequence AdsManagerIronsource::RewardClosed() {
    co_await engine::NextFrame{};
    if (actionRewarded) {
        std::function<void()> reward = std::move(actionRewarded);
        actionRewarded = nullptr;
        reward();
        AnalyticsEvents::LogEvent("RewardedVideoAdRewardedEvent");
    }
}

void AdsManagerIronsource::CloseGate() {
    if (AdmobManager* admob = GetComponent<AdmobManager>()) {
        admob->_appceptShowAds = false;
    }
}

void AdsManagerIronsource::ReopenGate(float seconds) {
    if (AdmobManager* admob = GetComponent<AdmobManager>()) {
        admob->ReopenGateAfter(seconds);
    }
}

// The callback is taken by value: the adapter keeps it until its advertisement closes.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void AdsManagerIronsource::ShowInterstial(PositionAds p, std::function<void()> actionDone) {
    ++_interstitialRequests;
    // One advertisement at a time: a request while one is on screen is answered at once, and the flow
    // already waiting keeps its own callback.
    if (actionFullAds || actionRewarded) {
        RunOnce(actionDone);
        return;
    }
    soundVolume = MasterVolume();
    const std::string name = PositionAdsName(p);
    engine::Log::Line("Ironsource_ShowIntertitial = " + name);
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
void AdsManagerIronsource::ShowRewardVideo(std::function<void()> actionDone, const std::string& position) {
    ++_rewardedRequests;
    // A video asked for while an advertisement is on screen pays nothing: the one showing keeps its flow.
    if (actionFullAds || actionRewarded) {
        engine::Log::Line("rewarded video asked for while an advertisement is on screen: ignored");
        return;
    }
    rewardAdsPosition = position;
    soundVolume = MasterVolume();
    AnalyticsEvents::LogEvent("RewardedVideo_Click_" + position);
    if (RewardedIsReady()) {
        actionRewarded = std::move(actionDone);
        CloseGate();
        _shownFor = 0;
        _shownFormat = AdFormat::Rewarded;
        _sdk->Show(AdFormat::Rewarded, position);
        return;
    }
    engine::Toast::Current().Show("No internet connection!");
    AnalyticsEvents::LogEvent(CheckInternet() ? "RewardedVideoAdNotReady_InternetReady"
                                              : "RewardedVideoAdNotReady_InternetNotReady");
    AnalyticsEvents::LogEvent("RewardedVideoAdNotReady");
}

void AdsManagerIronsource::ShowBanner() {
    engine::Log::Line("Ironsource_Banner_Show");
    const RemoteConfig* config = RemoteConfig::Instance();
    if (config != nullptr && config->isShowBanner != 0 && isCreateBanner && _sdk) {
        engine::Log::Line("Ironsource_Banner_Show_Action");
        _sdk->SetBannerVisible(true);
    }
}

void AdsManagerIronsource::HideBanner() {
    if (_sdk) {
        _sdk->SetBannerVisible(false);
    }
}

bool AdsManagerIronsource::RewardedIsReady() const {
    return _started && _sdk && _sdk->IsReady(AdFormat::Rewarded);
}

bool AdsManagerIronsource::IsIntertitialReady() const {
    return _started && _sdk && _sdk->IsReady(AdFormat::Interstitial);
}

bool AdsManagerIronsource::CheckInternet() const {
    return _sdk && _sdk->Reachable();
}

} // namespace game
