#include "game/services/mediation_adapter.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/toast.h"
#include "game/data/remote_config.h"
#include "game/services/ad_adapters.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_events.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr const char* NoVideoMessage = "No internet connection!";
constexpr float GateReopenSeconds = 3;
constexpr int InterstitialRetryCap = 5;

float Now() {
    return static_cast<float>(engine::Time::SinceStart());
}

} // namespace

// Doubles with each failure up to the cap. With a cap of 5, three attempts give 8 seconds, and
// five or more give 32.
float RetryDelay(int attempts, int cap) {
    return std::pow(2.0f, static_cast<float>(std::min(cap, attempts)));
}

bool PlacementAllows(const engine::Component& adapter, PositionAds p, float lastTime) {
    // The front on the same object comes first, and the global instance is used only if there is
    // none. With neither, no placement is allowed.
    const AdsManager* front = adapter.GetComponent<AdsManager>();
    if (front == nullptr) {
        front = AdsManager::Instance();
    }
    if (front == nullptr) {
        return false;
    }
    const auto it = front->structAds.StructAds.find(PositionAdsName(p));
    // The comparison is strict. With TimeShow 30 and a last close at second 100, a request at 130
    // is refused and one at 130.5 passes. A placement missing from the table is refused.
    return it != front->structAds.StructAds.end() && it->second.IsShow == 1 &&
           it->second.TimeShow < Now() - lastTime;
}

MediationAdapter::MediationAdapter(const char* networkName, const char* logPrefix)
    : _networkName(networkName), _logPrefix(logPrefix) {}

void MediationAdapter::Awake() {
    // The SDK has to exist before Listen, which attaches the callbacks to it without a null check.
    _sdk = CreateMediationSdk(GetWorld(), _networkName);
    Listen();
}

void MediationAdapter::Update() {
    if (!_sdk) {
        return;
    }
    _sdk->Update(engine::Time::UnscaledDeltaTime());
    if (_shownFor >= 0) {
        _shownFor += engine::Time::UnscaledDeltaTime();
        if (_shownFor > LostAdSeconds) {
            LostClose();
        }
    }
}

void MediationAdapter::LostClose() {
    if (_shownFormat != AdFormat::Rewarded) {
        engine::Log::Line(std::string(_networkName) +
                          ": an advertisement never reported its close; taken as failed");
        OnDisplayFailed(_shownFormat);
        return;
    }
    // A video with an end card can stay open this long: the game goes on (gate, volume), and the
    // reward waits in its slot for the close the service may still report.
    engine::Log::Line(std::string(_networkName) + ": a rewarded video is still open after " +
                      std::to_string(static_cast<int>(LostAdSeconds)) + " s; its reward waits for its close");
    _shownFor = -1;
    _rewardOverdue = true;
    ReopenGate(0);
    OnAdGone(AdFormat::Rewarded);
}

void MediationAdapter::InitialiseSdk(const std::string& sdkKey) {
    if (!_sdk) {
        return;
    }
    if (_sdk->IsInitialised()) {
        OnInitialised(); // started again after a stop: the service is up already
        return;
    }
    _sdk->Initialise(sdkKey);
}

void MediationAdapter::StopNetwork() {
    if (!_started) {
        return;
    }
    engine::Log::Line(std::string(_networkName) + ": stopped; another network serves from now on");
    HideBanner();
    isCreateBanner = false;
    CancelInvoke();
    _started = false;
    // A flow waiting on this network goes on; a video on screen still pays if its close comes.
    RunOnce(actionFullAds);
}

void MediationAdapter::Listen() {
    AdListener listener;
    // A stopped network's late start-up and load notifications change nothing.
    listener.initialised = [this] {
        if (_started) {
            OnInitialised();
        }
    };
    listener.loaded = [this](AdFormat format, const AdInfo& info) {
        if (!_started) {
            return;
        }
        if (format == AdFormat::Interstitial) {
            interstitialRetryAttempt = 0;
        }
        OnLoaded(format, info);
    };
    listener.loadFailed = [this](AdFormat format, const std::string& error) {
        if (!_started) {
            return;
        }
        if (format == AdFormat::Interstitial) {
            ++interstitialRetryAttempt;
            ScheduleLoadInterstitial(RetryDelay(interstitialRetryAttempt, InterstitialRetryCap));
            AnalyticsEvents::LogEvent("InterstitialAdLoadFailedEvent");
        }
        OnLoadFailed(format, error);
    };
    listener.displayed = [this](AdFormat format, const AdInfo&) {
        OnDisplayed(format);
        if (format == AdFormat::Rewarded) {
            AnalyticsEvents::LogEvent("RewardedVideoAdDisplayedEvent");
        }
    };
    listener.displayFailed = [this](AdFormat format, const std::string&) { OnDisplayFailed(format); };
    listener.clicked = [this](AdFormat format, const AdInfo&) {
        if (format == AdFormat::Interstitial) {
            AnalyticsEvents::LogEvent("InterAdClickEvent");
            AnalyticsEvents::LogEvent("InterAdClick_" + forceAdsPosition);
        }
        OnClicked(format);
    };
    listener.hidden = [this](AdFormat format, const AdInfo&) { OnHidden(format); };
    listener.revenuePaid = [this](AdFormat format, const AdInfo& info) { OnRevenuePaid(format, info); };
    listener.bannerEvent = [this](BannerEvent event) { OnBannerEvent(event); };
    listener.rewardEarned = [this](const AdInfo&) {
        ReopenGate(GateReopenSeconds);
        OnRewardEarned();
        AnalyticsEvents::LogEvent("RewardedVideoAdRewardedEvent");
        AnalyticsEvents::LogEvent("RewardAdEvent_" + rewardAdsPosition);
    };
    _sdk->SetListener(std::move(listener));
}

void MediationAdapter::OnHidden(AdFormat format) {
    _shownFor = -1;
    _rewardOverdue = false;
    switch (format) {
    case AdFormat::Interstitial:
        StartSequence(InterstitialClosed());
        ReopenGate(GateReopenSeconds);
        lastTime = Now();
        break;
    case AdFormat::Rewarded:
        ReopenGate(GateReopenSeconds);
        StartSequence(RewardClosed());
        AnalyticsEvents::LogEvent("RewardedVideoAdDismissedEvent");
        break;
    case AdFormat::AppOpen:
    case AdFormat::Banner:
        break;
    }
    OnAdGone(format);
}

void MediationAdapter::OnDisplayFailed(AdFormat format) {
    _shownFor = -1;
    _rewardOverdue = false;
    // The app-open path leaves the gate to the other formats, on a failure as on a close.
    if (format != AdFormat::AppOpen) {
        ReopenGate(0);
    }
    if (format == AdFormat::Interstitial) {
        StartSequence(InterstitialFailed());
    } else if (format == AdFormat::Rewarded) {
        AnalyticsEvents::LogEvent("RewardedVideoAdShowFailedEvent");
        // The reward of a video that never played is not given: the slot is emptied here rather than
        // left for the next video's close to pay out.
        actionRewarded = nullptr;
    }
    OnAdGone(format);
}

engine::Sequence MediationAdapter::InterstitialClosed() {
    // Waiting a frame lets the SDK finish its own event before game code runs, which may change
    // scenes or ask for another ad.
    co_await engine::NextFrame{};
    // The slot stays filled until this point, so an interstitial requested during the waiting
    // frame is answered at once and cannot replace this callback.
    RunOnce(actionFullAds);
    ScheduleLoadInterstitial(LoadDelay);
    AnalyticsEvents::LogEvent("InterAdClosedEvent");
    AnalyticsEvents::LogEvent("InterAdClosed_" + forceAdsPosition);
}

engine::Sequence MediationAdapter::InterstitialFailed() {
    // The caller continues after a failed show just as after a close; only the logged events
    // differ.
    co_await engine::NextFrame{};
    RunOnce(actionFullAds);
    ScheduleLoadInterstitial(LoadDelay);
    AnalyticsEvents::LogEvent("InterstitialAdShowFailedEvent");
}

engine::Sequence MediationAdapter::RewardClosed() {
    co_await engine::NextFrame{};
    // The slot may be empty, since a failed show clears it; then neither the reward nor its event
    // follows.
    if (actionRewarded) {
        RunOnce(actionRewarded);
        AnalyticsEvents::LogEvent("RewardedVideoAdRewardedEvent");
    }
}

void MediationAdapter::CloseGate() {
    // The gate belongs to the AdMob component on the same object. If there is none, closing and
    // reopening do nothing.
    if (AdmobManager* admob = GetComponent<AdmobManager>()) {
        admob->_appceptShowAds = false;
    }
}

void MediationAdapter::ReopenGate(float seconds) {
    if (AdmobManager* admob = GetComponent<AdmobManager>()) {
        admob->ReopenGateAfter(seconds);
    }
}

void MediationAdapter::ShowFullScreen(AdFormat format, const std::string& placement) {
    // The gate and the timer are set before Show because the SDK may report a failure from inside
    // that call. Set afterwards, they would overwrite the reset done by OnDisplayFailed and leave
    // a finished ad being timed.
    CloseGate();
    _shownFor = 0;
    _shownFormat = format;
    _sdk->Show(format, placement);
}

void MediationAdapter::ScheduleLoadInterstitial(float seconds) {
    // Keeps one pending load. A close that follows a failed load replaces the longer retry wait
    // with its own delay.
    CancelInvoke("LoadInterstitial");
    Invoke("LoadInterstitial", seconds, [this] { LoadInterstitial(); });
}

// The callback is taken by value: the adapter keeps it until its advertisement closes.
void MediationAdapter::ShowInterstial(PositionAds p, AdCompletion actionDone) {
    ++_interstitialRequests;
    // One advertisement at a time: a request while one is on screen is answered at once, and the flow
    // already waiting keeps its own callback.
    if (actionFullAds || actionRewarded) {
        RunOnce(actionDone);
        return;
    }
    OnShowRequest();
    const char* name = PositionAdsName(p);
    // Built in a kept buffer: a menu asks at every panel it opens.
    _requestLine.assign(_logPrefix).append("_ShowIntertitial = ").append(name);
    engine::Log::Line(_requestLine);
    forceAdsPosition = name;
    if (!PlacementAllows(*this, p, lastTime)) {
        RunOnce(actionDone);
        return;
    }
    if (IsIntertitialReady()) {
        actionFullAds = std::move(actionDone);
        ShowFullScreen(AdFormat::Interstitial, name);
        return;
    }
    RunOnce(actionDone);
    AnalyticsEvents::LogEvent(CheckInternet() ? "InterstitialNotReady_InternetReady"
                                              : "InterstitialNotReady_InternetNotReady");
    AnalyticsEvents::LogEvent("InterstitialNotReady");
    engine::Log::Line("Check Show Intertitial = ads not ready");
}

// The callback is taken by value: the adapter keeps it until its video closes.
void MediationAdapter::ShowRewardVideo(AdCompletion actionDone, const std::string& position) {
    ++_rewardedRequests;
    if (_rewardOverdue && RewardedIsReady()) {
        // The service has a fresh video for the player, so the overdue one is over without a close.
        engine::Log::Line(std::string(_networkName) +
                          ": the overdue video never reported its close; no reward");
        actionRewarded = nullptr;
        _rewardOverdue = false;
    }
    // A video asked for while an advertisement is on screen pays nothing: the one showing keeps its
    // flow, and the player hears that no video is ready.
    if (actionFullAds || actionRewarded) {
        engine::Log::Line("rewarded video asked for while an advertisement is on screen: not ready");
        RewardedNotReady();
        return;
    }
    OnShowRequest();
    rewardAdsPosition = position;
    AnalyticsEvents::LogEvent("RewardedVideo_Click_" + position);
    if (RewardedIsReady()) {
        actionRewarded = std::move(actionDone);
        ShowFullScreen(AdFormat::Rewarded, position);
        return;
    }
    RewardedNotReady();
    OnRewardedNotReady();
}

void MediationAdapter::RewardedNotReady() {
    engine::Toast::Current().Show(NoVideoMessage);
    AnalyticsEvents::LogEvent(CheckInternet() ? "RewardedVideoAdNotReady_InternetReady"
                                              : "RewardedVideoAdNotReady_InternetNotReady");
    AnalyticsEvents::LogEvent("RewardedVideoAdNotReady");
}

void MediationAdapter::ShowBanner() {
    engine::Log::Line(std::string(_logPrefix) + "_Banner_Show");
    const RemoteConfig* config = RemoteConfig::Instance();
    if (config != nullptr && config->isShowBanner != 0 && isCreateBanner && _started && _sdk) {
        engine::Log::Line(std::string(_logPrefix) + "_Banner_Show_Action");
        _sdk->SetBannerVisible(true);
    }
}

void MediationAdapter::HideBanner() {
    if (_sdk) {
        _sdk->SetBannerVisible(false);
    }
}

void MediationAdapter::LogEventFirebase(const std::string& str) {
    AnalyticsEvents::LogEvent(str);
    engine::Log::Line("Push Firebase Event: " + str);
}

// An SDK that has an ad is not enough: before StartInit has marked the adapter as started, it
// counts as not ready.
bool MediationAdapter::RewardedIsReady() const {
    return _started && _sdk && _sdk->IsReady(AdFormat::Rewarded);
}

bool MediationAdapter::IsIntertitialReady() const {
    return _started && _sdk && _sdk->IsReady(AdFormat::Interstitial);
}

// Answers in advance whether a request would show an ad, without counting it, logging or changing
// the stored position. It does not look at whether another ad is on screen.
bool MediationAdapter::IsIntertitialReadyToShow(PositionAds p) const {
    return IsIntertitialReady() && PlacementAllows(*this, p, lastTime);
}

bool MediationAdapter::CheckInternet() const {
    // An adapter without an SDK counts as offline, so its not-ready events carry the
    // "InternetNotReady" ending.
    return _sdk && _sdk->Reachable();
}

} // namespace game
