/*
 * Serves ads through ironSource by filling in the hooks that the shared mediation adapter calls.
 * StartInit stores the ids and starts the SDK, and OnInitialised then requests all three formats.
 * Around full-screen ads the adapter saves the master volume in soundVolume, mutes the game and
 * restores the volume when the ad is gone. Rewarded videos are requested again after each one ends
 * and after each failed load.
 */
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/analytics.h"
#include "game/services/ad_adapters.h"
#include "game/services/analytics_events.h"

namespace game {
namespace {

constexpr float RewardedReloadSeconds = 30;

} // namespace

// Without an audio system the last saved value is returned, so saving the volume again leaves
// soundVolume unchanged.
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
    // The ids are stored before Initialise because OnInitialised reads them when it requests the
    // first ads.
    app_key = dataConfig.IrsSDKKey;
    bannerAdUnit = dataConfig.IdBNIrs;
    IntertitialAdUnit = dataConfig.IdFAIrs;
    rewaredAdUnit = dataConfig.IdRWIrs;
    MarkStarted();
    engine::Log::Line("Ironsource_Start");
    if (_sdk) {
        _sdk->Initialise(app_key);
    }
}

void AdsManagerIronsource::OnInitialised() {
    engine::Log::Line("Ironsource_Init_Complete");
    // Only the interstitial waits for LoadDelay; the rewarded video and the banner are requested
    // straight away.
    ScheduleLoadInterstitial(LoadDelay);
    // The service keeps its rewarded video loaded by itself.
    _sdk->Load(AdFormat::Rewarded, rewaredAdUnit);
    _sdk->Load(AdFormat::Banner, bannerAdUnit);
}

void AdsManagerIronsource::OnLoaded(AdFormat format, const AdInfo&) {
    if (format == AdFormat::Interstitial) {
        LogEventFirebase("InterstitialAdLoadedEvent");
    } else if (format == AdFormat::Banner) {
        engine::Log::Line("Banner Event Loaded");
        // The flag has to be set first, since ShowBanner does nothing visible while isCreateBanner
        // is false.
        isCreateBanner = true;
        ShowBanner();
    }
}

void AdsManagerIronsource::OnLoadFailed(AdFormat format, const std::string&) {
    // A failed interstitial is not handled here because the shared listener has already scheduled
    // its retry. The rewarded retry uses a fixed wait of 30 seconds and does not grow with
    // repeated failures.
    if (format == AdFormat::Rewarded) {
        // Availability comes back by itself: the service retries its own loads.
        Invoke("ReloadRewarded", RewardedReloadSeconds,
               [this] { _sdk->Load(AdFormat::Rewarded, rewaredAdUnit); });
    } else if (format == AdFormat::Banner) {
        engine::Log::Line("Banner Event Load Fail With id: " + bannerAdUnit);
    }
}

void AdsManagerIronsource::OnRevenuePaid(AdFormat format, const AdInfo& info) {
    if (format == AdFormat::Banner) {
        return;
    }
    using engine::AnalyticsParam;
    // Revenue is sent as text. An amount of 0.01 becomes "0.010000", while zero or a negative
    // amount becomes an empty string.
    engine::AnalyticsSink::Current().LogEvent(
        "ad_impression",
        {AnalyticsParam{"ad_platform", std::string("ironSource")},
         AnalyticsParam{"ad_source", info.networkName}, AnalyticsParam{"ad_unit_name", info.placement},
         AnalyticsParam{"ad_format", info.adUnitId}, AnalyticsParam{"currency", std::string("USD")},
         AnalyticsParam{"value", info.revenue > 0 ? std::to_string(info.revenue) : std::string()}});
}

void AdsManagerIronsource::OnShowRequest() {
    // Runs before the ad is shown, while the game is still audible. This is the value an
    // interstitial restores, since OnDisplayed samples again only for rewarded videos.
    soundVolume = MasterVolume();
}

void AdsManagerIronsource::OnDisplayed(AdFormat format) {
    if (format == AdFormat::Rewarded) {
        // The player may have changed the volume since the request, so it is sampled again. This
        // must come before the mute below, or zero would be saved and restored.
        soundVolume = MasterVolume();
    }
    SetMasterVolume(0);
}

void AdsManagerIronsource::OnAdGone(AdFormat format) {
    // Reached after a close and after a failed show, so the sound returns either way. If the ad
    // was never displayed, this writes back the volume saved at the request.
    SetMasterVolume(soundVolume);
    // Stands in for the service's own loading, after a failed show as after a close: otherwise one
    // failure would leave the game without rewarded videos for the rest of the session.
    if (format == AdFormat::Rewarded) {
        _sdk->Load(AdFormat::Rewarded, rewaredAdUnit);
    }
}

void AdsManagerIronsource::OnClicked(AdFormat format) {
    if (format == AdFormat::Banner) {
        engine::Log::Line("Banner Event Click");
    }
}

void AdsManagerIronsource::LoadInterstitial() {
    // An interstitial that is already loaded is kept, so a timer that fires late does not request
    // a second one.
    if (_sdk && CheckInternet() && !_sdk->IsReady(AdFormat::Interstitial)) {
        _sdk->Load(AdFormat::Interstitial, IntertitialAdUnit);
    }
}

} // namespace game
