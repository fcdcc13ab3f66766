#pragma once

#include "engine/core/component.h"
#include "engine/core/engine_instance.h"
#include "engine/core/object.h"
#include "game/data/remote_config.h"
#include "game/services/ad_completion.h"
#include "game/services/ads_config.h"
#include "game/services/position_ads.h"

#include <cstdint>
#include <string>

namespace engine {
class Sequence;
}

namespace game {

class AdmobManager;
class AdsManagerIronsource;
class AdsManagerMAX;
class MediationAdapter;

// The one entry point through which every screen asks for advertisements and sends analytics
// events. Lives on the services object of the splash scene, which survives every scene change; the
// network adapters are components on the same object. Until the remote configuration calls
// StartInit, the placement table is empty (every interstitial request completes at once) and MAX,
// which is not started, serves rewarded requests (none is ready).
class AdsManager : public engine::Behaviour, public AdsStarter {
    KA_COMPONENT(AdsManager)
public:
    static constexpr float SplashSeconds = 9.75f;
    static constexpr float AfterOpenAdSeconds = 0.25f;
    static constexpr int MenuBuildIndex = 1;

    // The run's ad front: the first one started, kept by the engine.
    static AdsManager* Instance() { return engine::EngineInstance<AdsManager>().Get(); }

    // How long the ad front waits for the remote configuration before it starts on the ad texts of
    // the simulated service's settings (desktop without a remote configuration).
    static constexpr float BuiltInStartSeconds = 1.0f;

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // `actionDone` (may be empty) runs exactly once: at once when no interstitial is shown, else when
    // it closes or fails to show.
    void ShowInterstial(PositionAds pos, AdCompletion actionDone);
    // `actionDone` is the reward, given after the video closes; without a ready video the player is
    // told "No internet connection!" and it never runs. `pos` names the reward ("Revive_Player").
    void ShowRewardVideo(AdCompletion actionDone, const std::string& pos);
    void ShowBanner();
    void HideBanner();
    // Analytics event without parameters, and the log line "Push Firebase Event: " + name.
    void LogEventFirebase(const std::string& name);
    void LogEventParameter(const std::string& nameEvent, const std::string& nameParam, int64_t valueEvent);
    // From the remote configuration once fetched values are applied (or from the simulation's
    // built-in texts): the texts of "dataNetwork" and "ads_config". The first call starts the chosen
    // network adapter and, when asked for, the AdMob one. A later call never starts a second network:
    // a record naming another network stops the running one (its banner hidden) before the other
    // starts, and the switch is saved with the remote values; an empty text keeps what is running.
    void StartInit(const std::string& data, const std::string& strucAds) override;
    // Switches between MAX and ironSource at run time; the switch is saved with the remote values.
    void ChangeMediation();

    engine::Ref<AdsManagerIronsource> adsManagerIronsource;
    engine::Ref<AdsManagerMAX> adsManagerMax;
    engine::Ref<AdmobManager> admobManager;
    DataConfig dataConfig;
    StructAdsConfig structAds;
    // Set in the splash scene: after its time the front shows an app-open advertisement and loads the
    // menu. A services object placed in another scene (a level started directly) only serves ads.
    bool _splash = true;
    bool InitStarted() const { return _initStarted; }

private:
    engine::Sequence Splash();
    void ShowOpenAd();
    void StartWithBuiltInAds();
    // The adapter that start-up runs for `indexSdk` (MAX for 0, ironSource for 1), else null.
    MediationAdapter* NetworkOf(int indexSdk) const;
    void StartNetwork(int indexSdk);
    void SwitchNetwork(int from, int to);
    // Writes the running network's index into the saved "dataNetwork" text.
    void RememberNetwork();
    // The adapter that serves requests: MAX for IndexSDK 0, ironSource for any other; null when that
    // adapter is missing.
    MediationAdapter* Network() const;

    bool _initStarted = false;
};

} // namespace game
