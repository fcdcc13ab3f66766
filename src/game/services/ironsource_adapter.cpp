/*
 * Serves interstitials, rewarded videos and banners through ironSource by filling in the hooks
 * that the shared mediation base calls. StartInit stores the ids and brings the service up,
 * OnInitialised then requests the formats, and the load, display and close hooks keep them coming.
 * The volume kept in soundVolume ties the show hooks together: it is taken when an advertisement
 * is requested, silenced while one is on screen and put back once it is gone.
 */
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/services/ad_adapters.h"
#include "game/services/analytics_events.h"
#include "game/services/revenue_events.h"

namespace game {
namespace {

constexpr float RewardedReloadSeconds = 30;

} // namespace

float AdsManagerIronsource::MasterVolume() const {
    const engine::AudioSystem* audio = GetWorld().GetSystem<engine::AudioSystem>();
    // Without an audio system the remembered volume is returned, so storing the result back into
    // soundVolume changes nothing.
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
    // Must come before InitialiseSdk: when the service is already up, that call runs OnInitialised
    // directly, and the base drops an initialised notification while the network does not count as
    // started.
    MarkStarted();
    engine::Log::Line("Ironsource_Start");
    InitialiseSdk(app_key);
}

void AdsManagerIronsource::OnInitialised() {
    engine::Log::Line("Ironsource_Init_Complete");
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
        // Set before ShowBanner, which shows nothing while this flag is false.
        isCreateBanner = true;
        ShowBanner();
    }
}

// An interstitial failure needs nothing here: the base has already scheduled its retry with a
// growing delay.
void AdsManagerIronsource::OnLoadFailed(AdFormat format, const std::string&) {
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
    ReportAdImpression(format, info);
}

void AdsManagerIronsource::OnShowRequest() {
    soundVolume = MasterVolume();
}

void AdsManagerIronsource::OnDisplayed(AdFormat format) {
    if (format == AdFormat::Rewarded) {
        // Taken again because the volume may have changed since the request, and before the muting
        // below, or 0 would be what OnAdGone restores. A volume of 0.8 is stored here, drops to 0
        // and returns to 0.8.
        soundVolume = MasterVolume();
    }
    SetMasterVolume(0);
}

void AdsManagerIronsource::OnAdGone(AdFormat format) {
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

void AdsManagerIronsource::OnBannerEvent(BannerEvent event) {
    switch (event) {
    case BannerEvent::ScreenPresented:
        engine::Log::Line("Banner Event Screen Presented");
        break;
    case BannerEvent::ScreenDismissed:
        engine::Log::Line("Banner Event Screen Dismissed");
        break;
    case BannerEvent::LeftApplication:
        engine::Log::Line("Banner Event Left Application");
        break;
    }
}

void AdsManagerIronsource::LoadInterstitial() {
    if (_sdk && CheckInternet() && !_sdk->IsReady(AdFormat::Interstitial)) {
        _sdk->Load(AdFormat::Interstitial, IntertitialAdUnit);
    }
}

} // namespace game
