/*
 * Keeps an AdMob app-open advertisement and a rewarded video loaded and shows them on request.
 * Awake creates the SDK and gives it a listener, StartInit initialises it, and the initialised
 * notification starts both loads. From then on the listener drives the shared state: _loadingAd
 * and _hasAd follow the app-open ad, rewardedAction holds a reward still to be earned, and
 * _appceptShowAds is the gate that holds app-open ads back around a full-screen one. Failed loads
 * come back through the retry sequences.
 */
#include "engine/core/engine_instance.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/toast.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/services/ad_adapters.h"
#include "game/services/analytics_events.h"

namespace game {
namespace {

constexpr float GateReopenSeconds = 5;
constexpr float LoadAdRetrySeconds = 5;
constexpr float LoadRewardRetrySeconds = 30;
constexpr const char* NoRewardMessage = "Please connect Internet to get this reward!";

} // namespace

void AdmobManager::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_appOpenUnitId", _appOpenUnitId);
    visitor.Field("_rewardedUnitId", _rewardedUnitId);
}

void AdmobManager::Awake() {
    // The first component to wake becomes the engine-wide instance; a later one leaves it in
    // place.
    if (engine::Ref<AdmobManager>& instance = engine::EngineInstance<AdmobManager>(); instance == nullptr) {
        instance = this;
    }
    // The SDK has to exist before Listen, which sets the listener on it.
    _sdk = CreateMediationSdk(GetWorld(), NetworkName);
    Listen();
}

void AdmobManager::Update() {
    if (_sdk) {
        // Unscaled time, because the time scale is 0 while a simulated full-screen advertisement
        // shows; scaled time would hand the SDK steps of zero length.
        _sdk->Update(engine::Time::UnscaledDeltaTime());
    }
}

void AdmobManager::StartInit() {
    // AdsManager reads this flag and skips StartInit once it is set, so a configuration that
    // arrives again does not initialise the SDK twice.
    _started = true;
    if (_sdk) {
        _sdk->Initialise({});
    }
}

void AdmobManager::Listen() {
    AdListener listener;
    listener.initialised = [this] {
        engine::Log::Line(std::string("Adapter: ") + NetworkName + " is initialized.");
        engine::Log::Line("Admob SDK initialized");
        LoadAd();
        LoadReward();
    };
    listener.loaded = [this](AdFormat format, const AdInfo&) {
        if (format == AdFormat::AppOpen) {
            // Both flags change together: LoadAd asks for nothing while either is true, so one
            // app-open ad at most is requested or held.
            _loadingAd = false;
            _hasAd = true;
        } else if (format == AdFormat::Rewarded) {
            engine::Log::Line("HandleRewardedAdLoaded event received");
        }
    };
    listener.loadFailed = [this](AdFormat format, const std::string& error) {
        if (format == AdFormat::AppOpen) {
            // Cleared before the retry is scheduled, since LoadAd would otherwise take the failed
            // request for one still running and return.
            _loadingAd = false;
            engine::Log::Line("Failed to load the ad. (reason: " + error + ")");
            StartSequence(RetryLoadAd());
        } else if (format == AdFormat::Rewarded) {
            engine::Log::Line("HandleRewardedAdFailedToLoad event received with message: " + error);
            StartSequence(RetryLoadReward());
        }
    };
    listener.displayed = [this](AdFormat format, const AdInfo&) {
        if (format == AdFormat::AppOpen) {
            engine::Log::Line("Displayed app open ad");
            isShowingAd = true;
            _appceptShowAds = false;
            engine::Log::Line("Recorded ad impression");
        } else {
            engine::Log::Line("HandleRewardedAdOpening event received");
        }
    };
    listener.displayFailed = [this](AdFormat format, const std::string& error) {
        if (format == AdFormat::AppOpen) {
            engine::Log::Line("Failed to present the ad (reason: " + error + ")");
            // _hasAd must fall before LoadAd runs, or LoadAd would think the ad that could not be
            // shown is still in stock.
            isShowingAd = false;
            _hasAd = false;
            LoadAd();
        } else {
            engine::Log::Line("HandleRewardedAdFailedToShow event received with message: " + error);
            // No video played: nothing to give, and the gate must not stay shut.
            rewardedAction = nullptr;
            ReopenGateAfter(0);
        }
    };
    listener.hidden = [this](AdFormat format, const AdInfo&) {
        if (format == AdFormat::AppOpen) {
            isShowingAd = false;
            _hasAd = false;
            LoadAd();
        } else {
            engine::Log::Line("HandleRewardedAdClosed event received");
            // An action still waiting when the video closes was not earned, so it is dropped
            // without running. This also lets ShowAdmobRewardAds accept the next request.
            rewardedAction = nullptr;
        }
        // Holds for both formats: an ad closed at 10 s of scaled time opens the gate at 15 s.
        ReopenGateAfter(GateReopenSeconds);
    };
    listener.revenuePaid = [](AdFormat, const AdInfo& info) {
        engine::Log::Line("Received paid event. (currency: USD, value: " + std::to_string(info.revenue));
    };
    listener.rewardEarned = [this](const AdInfo&) {
        if (rewardedAction) {
            // The action is moved out and the member emptied before the call, because
            // ShowAdmobRewardAds refuses a request while rewardedAction is set; the reward may
            // therefore ask for another video itself.
            std::function<void()> reward = std::move(rewardedAction);
            rewardedAction = nullptr;
            reward();
        }
        LoadReward();
        AnalyticsEvents::LogEvent("RewardAdEvent_" + rewardedPosition);
    };
    _sdk->SetListener(std::move(listener));
}

void AdmobManager::LoadAd() {
    // The call that finds the key at 0 writes 1 and loads nothing; calls after it find 1 and go on
    // to the request.
    if (engine::PlayerPrefs::GetInt(FirstOpenKey, 0) == 0) {
        // Never on the first launch of an install.
        engine::PlayerPrefs::SetInt(FirstOpenKey, 1);
        return;
    }
    if (_sdk && !_loadingAd && !_hasAd) {
        _loadingAd = true;
        _sdk->Load(AdFormat::AppOpen, _appOpenUnitId);
    }
}

void AdmobManager::LoadReward() {
    if (_sdk) {
        _sdk->Load(AdFormat::Rewarded, _rewardedUnitId);
    }
}

engine::Sequence AdmobManager::RetryLoadAd() {
    // Waits in real time, so the retry also comes while the time scale is 0. RetryLoadReward waits
    // in scaled time and stands still then.
    co_await engine::WaitForSecondsRealtime{LoadAdRetrySeconds};
    LoadAd();
}

engine::Sequence AdmobManager::RetryLoadReward() {
    co_await engine::WaitForSeconds{LoadRewardRetrySeconds};
    LoadReward();
}

void AdmobManager::ShowAdIfAvailable() {
    // Counts each request, including those that show nothing.
    ++_appOpenRequests;
    if (!_hasAd) {
        // Nothing is shown for this request later on: the loaded notification just records the ad,
        // which waits for the next call.
        LoadAd();
        return;
    }
    if (isShowingAd || !_appceptShowAds) {
        return;
    }
    _sdk->Show(AdFormat::AppOpen, "app_open");
}

// The callback is taken by value: the adapter keeps it until the reward is earned.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void AdmobManager::ShowAdmobRewardAds(std::function<void()> actionReward, const std::string& rewardPos) {
    // A video already on screen keeps its reward; a second request pays nothing and hears so.
    if (rewardedAction) {
        engine::Log::Line("rewarded video asked for while one is on screen: not ready");
        engine::Toast::Current().Show(NoRewardMessage);
        return;
    }
    // Shut before the video is asked for. Each way out opens it again: hidden after a delay,
    // displayFailed and the not-ready path below at once.
    _appceptShowAds = false;
    rewardedAction = std::move(actionReward);
    rewardedPosition = rewardPos;
    if (RewardedIsReady()) {
        _sdk->Show(AdFormat::Rewarded, rewardPos);
        return;
    }
    rewardedAction = nullptr;
    ReopenGateAfter(0);
    engine::Toast::Current().Show(NoRewardMessage);
}

bool AdmobManager::RewardedIsReady() const {
    return _sdk && _sdk->IsReady(AdFormat::Rewarded);
}

bool AdmobManager::CheckInternet() const {
    return _sdk && _sdk->Reachable();
}

void AdmobManager::ReopenGateAfter(float seconds) {
    // The pending wait is stopped first, so an older, shorter delay cannot open the gate ahead of
    // the new one.
    StopSequence(_gate);
    if (seconds <= 0) {
        _appceptShowAds = true;
        return;
    }
    _gate = StartSequence(GateAfter(seconds));
}

engine::Sequence AdmobManager::GateAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    _appceptShowAds = true;
}

} // namespace game
