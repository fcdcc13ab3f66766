#pragma once

#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "game/services/ad_completion.h"
#include "game/services/mediation_sdk.h"
#include "game/services/position_ads.h"

#include <memory>
#include <string>

namespace game {

// A shown advertisement that has not reported its close after this many real seconds is taken as
// failed, so that a flow waiting on it goes on. A rewarded video keeps its reward past it: the
// service's later close still pays.
constexpr float LostAdSeconds = 60;

// Runs the waiting callback in `slot`, if any, leaving the slot empty first (so a callback that asks
// for the next advertisement finds the slot free).
inline void RunOnce(AdCompletion& slot) {
    slot();
}

// The wait before retry number `attempts` of a failed load: 2, 4, 8 ... s, held at 2^cap.
float RetryDelay(int attempts, int cap);

// The placement table of the ad front allows an interstitial at `p` now, the last one having closed
// at `lastTime` (scaled seconds since start).
bool PlacementAllows(const engine::Component& adapter, PositionAds p, float lastTime);

// What the MAX and ironSource adapters share: the show rules of interstitials and rewarded videos, the
// single waiting slots and their exactly-once completion one frame after the advertisement goes, the
// app-open gate, the capped exponential retry of interstitial loads and the banner switch. A network
// adds its start-up, its loads, its revenue report and what it does around a shown advertisement
// through the hooks below.
class MediationAdapter : public engine::Behaviour {
public:
    void Awake() override;
    void Update() override;

    // `actionDone` runs exactly once: at once when no interstitial is shown, else one frame after it
    // closes or fails to show.
    void ShowInterstial(PositionAds p, AdCompletion actionDone);
    // `actionDone` is the reward, given one frame after the video closes, however long it stayed open;
    // it never runs when no video is ready or the video fails to show. A request while an
    // advertisement is on screen gets the not-ready answer.
    void ShowRewardVideo(AdCompletion actionDone, const std::string& position);
    void ShowBanner();
    void HideBanner();
    virtual void LoadInterstitial() = 0;
    void LogEventFirebase(const std::string& str);
    bool RewardedIsReady() const;
    bool IsIntertitialReady() const;
    bool IsIntertitialReadyToShow(PositionAds p) const;
    bool CheckInternet() const;
    bool Started() const { return _started; }
    // Another network takes over: the banner goes, loads stop and later notifications of the
    // service's start-up and loads change nothing; a waiting interstitial flow goes on.
    void StopNetwork();
    MediationSdk* Sdk() const { return _sdk.get(); }
    // Requests that reached this adapter, for diagnostics.
    int InterstitialRequests() const { return _interstitialRequests; }
    int RewardedRequests() const { return _rewardedRequests; }

    float lastTime = -100;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    bool isCreateBanner = false;
    // The waiting flows; while one is set a new request is answered at once (no second advertisement).
    AdCompletion actionFullAds;
    AdCompletion actionRewarded;
    std::string forceAdsPosition;
    std::string rewardAdsPosition;

protected:
    // The wait before a fresh load once an advertisement has closed, failed or gone on screen.
    static constexpr float LoadDelay = 1;

    // `networkName` picks the service; `logPrefix` starts the show and banner log lines.
    MediationAdapter(const char* networkName, const char* logPrefix);

    // The service has finished its initialisation.
    virtual void OnInitialised() = 0;
    // After the shared handling (an interstitial load resets its retry count).
    virtual void OnLoaded(AdFormat format, const AdInfo& info) = 0;
    // After the shared handling (a failed interstitial load is retried after 2, 4, 8 ... s).
    virtual void OnLoadFailed(AdFormat format, const std::string& error) = 0;
    virtual void OnRevenuePaid(AdFormat format, const AdInfo& info) = 0;
    // A full-screen advertisement went on screen.
    virtual void OnDisplayed(AdFormat format) { (void)format; }
    // A full-screen advertisement has gone: closed after it played, failed to show or never reported
    // its close.
    virtual void OnAdGone(AdFormat format) { (void)format; }
    virtual void OnClicked(AdFormat format) { (void)format; }
    virtual void OnBannerEvent(BannerEvent event) { (void)event; }
    virtual void OnRewardEarned() {}
    // An interstitial or rewarded request that no other advertisement on screen holds back.
    virtual void OnShowRequest() {}
    virtual void OnRewardedNotReady() {}

    // Closes the app-open gate, shows `format` and starts the watch for a close that never comes.
    void ShowFullScreen(AdFormat format, const std::string& placement);
    // Replaces any pending "LoadInterstitial" with one after `seconds`.
    void ScheduleLoadInterstitial(float seconds);
    void MarkStarted() { _started = true; }
    // Initialises the service with `sdkKey`; one that is up already (a restart) reports at once.
    void InitialiseSdk(const std::string& sdkKey);

    std::unique_ptr<MediationSdk> _sdk;

private:
    void Listen();
    // The shown advertisement has not reported its close within LostAdSeconds.
    void LostClose();
    // The toast and the not-ready events.
    void RewardedNotReady();
    void OnHidden(AdFormat format);
    void OnDisplayFailed(AdFormat format);
    engine::Sequence InterstitialClosed();
    engine::Sequence InterstitialFailed();
    engine::Sequence RewardClosed();
    void CloseGate();
    void ReopenGate(float seconds);

    const char* _networkName;
    const char* _logPrefix;
    std::string _requestLine;
    bool _started = false;
    int _interstitialRequests = 0;
    int _rewardedRequests = 0;
    float _shownFor = -1;
    AdFormat _shownFormat = AdFormat::Interstitial;
    // A rewarded video outlasted the watch; its reward stays in `actionRewarded` until it closes.
    bool _rewardOverdue = false;
};

} // namespace game
