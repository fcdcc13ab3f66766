#include "game/services/ads_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/platform/toast.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/scene_manager.h"
#include "game/services/ad_adapters.h"
#include "game/services/analytics_events.h"
#include "game/services/simulated_mediation.h"

#include <memory>

namespace game {
namespace {

// Whatever an adapter does with it, the caller's completion runs at most once.
std::function<void()> Once(std::function<void()> call) {
    if (!call) {
        return {};
    }
    auto slot = std::make_shared<std::function<void()>>(std::move(call));
    return [slot] {
        if (*slot) {
            std::function<void()> run = std::move(*slot);
            *slot = nullptr;
            run();
        }
    };
}

} // namespace

const char* PositionAdsName(PositionAds position) {
    static constexpr const char* Names[] = {
        "menu_settings",    "menu_upgrade",      "menu_choose_character", "menu_buy_character",
        "menu_buy_skill",   "menu_buy_weapon",   "menu_daily_reward",     "menu_open_freecoins",
        "menu_button_play", "gameplay_settings", "gameplay_end_wave",     "gameplay_win",
        "gameplay_lose"};
    const int index = static_cast<int>(position);
    return index >= 0 && index < static_cast<int>(std::size(Names)) ? Names[index] : "unknown";
}

void AdsManager::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_splash", _splash);
}

void AdsManager::Awake() {
    engine::KeepPersistentSingleton(*this);
}

void AdsManager::Start() {
    if (Instance() != this) {
        return;
    }
    adsManagerIronsource = gameObject().GetComponent<AdsManagerIronsource>();
    adsManagerMax = gameObject().GetComponent<AdsManagerMAX>();
    admobManager = gameObject().GetComponent<AdmobManager>();
    if (_splash) {
        StartSequence(Splash());
    }
    const SimulatedAdSettings& simulated = SimulatedAdSettings::Current();
    if (!simulated.dataNetwork.empty() || !simulated.adsConfig.empty()) {
        Invoke("StartWithBuiltInAds", BuiltInStartSeconds, [this] { StartWithBuiltInAds(); });
    }
}

void AdsManager::StartWithBuiltInAds() {
    if (_initStarted) {
        return;
    }
    engine::Log::Line("AdsManager: no remote ad configuration; starting on the built-in ad texts");
    const SimulatedAdSettings& simulated = SimulatedAdSettings::Current();
    StartInit(simulated.dataNetwork, simulated.adsConfig);
}

engine::Sequence AdsManager::Splash() {
    co_await engine::WaitForSeconds{SplashSeconds};
    ShowOpenAd();
    co_await engine::WaitForSeconds{AfterOpenAdSeconds};
    // A failed load is logged and leaves the splash on screen.
    (void)engine::SceneManager::LoadScene(GetWorld(), MenuBuildIndex);
}

void AdsManager::ShowOpenAd() {
    if (dataConfig.IndexOpenAds == 1) {
        if (AdmobManager* admob = admobManager.Get()) {
            admob->ShowAdIfAvailable();
        }
    } else if (dataConfig.IndexOpenAds == 0) {
        if (AdsManagerMAX* max = adsManagerMax.Get()) {
            max->ShowAdIfReady();
        }
    }
}

void AdsManager::OnApplicationPause(bool paused) {
    if (paused) {
        return;
    }
    engine::Log::Line("Pause");
    RemoteConfig* config = RemoteConfig::Instance();
    if (config == nullptr || config->isShowOpenAds != 1) {
        return;
    }
    ShowOpenAd();
}

void AdsManager::StartInit(const std::string& data, const std::string& strucAds) {
    _initStarted = true;
    std::string error;
    std::optional<StructAdsConfig> table = ParseStructAdsConfig(strucAds, error);
    if (!error.empty()) {
        engine::Log::Line("AdsManager: ads_config is unusable (" + error + "); no interstitial placements");
    }
    structAds = table ? std::move(*table) : StructAdsConfig{};

    std::optional<DataConfig> record;
    if (!data.empty()) {
        record = ParseDataConfig(data, error);
        if (!error.empty()) {
            engine::Log::Line("AdsManager: dataNetwork is unusable (" + error +
                              "); using the default network");
        }
    }
    dataConfig = record ? std::move(*record) : DataConfig{};

    if (dataConfig.IndexSDK == 1) {
        if (AdsManagerIronsource* ironsource = adsManagerIronsource.Get()) {
            ironsource->StartInit(dataConfig);
        }
    } else if (dataConfig.IndexSDK == 0) {
        if (AdsManagerMAX* max = adsManagerMax.Get()) {
            max->StartInit(dataConfig);
        }
    }
    if (dataConfig.IndexOpenAds == 1) {
        if (AdmobManager* admob = admobManager.Get()) {
            admob->StartInit();
        }
    }
}

MediationAdapter* AdsManager::Network() const {
    if (dataConfig.IndexSDK != 0) {
        return adsManagerIronsource.Get();
    }
    return adsManagerMax.Get();
}

void AdsManager::ShowInterstial(PositionAds pos, std::function<void()> actionDone) {
    std::function<void()> done = Once(std::move(actionDone));
    if (MediationAdapter* network = Network()) {
        network->ShowInterstial(pos, done);
        return;
    }
    // No adapter to ask: the caller goes on.
    if (done) {
        done();
    }
}

void AdsManager::ShowRewardVideo(std::function<void()> actionDone, const std::string& pos) {
    std::function<void()> reward = Once(std::move(actionDone));
    if (MediationAdapter* network = Network()) {
        network->ShowRewardVideo(reward, pos);
        return;
    }
    engine::Toast::Current().Show("No internet connection!");
}

void AdsManager::ShowBanner() {
    if (MediationAdapter* network = Network()) {
        network->ShowBanner();
    }
}

void AdsManager::HideBanner() {
    if (MediationAdapter* network = Network()) {
        network->HideBanner();
    }
}

void AdsManager::LogEventFirebase(const std::string& name) {
    AnalyticsEvents::LogEvent(name);
    engine::Log::Line("Push Firebase Event: " + name);
}

void AdsManager::LogEventParameter(const std::string& nameEvent, const std::string& nameParam,
                                   int64_t valueEvent) {
    AnalyticsEvents::LogEvent(nameEvent, nameParam, valueEvent);
}

void AdsManager::ChangeMediation() {
    RemoteConfig* config = RemoteConfig::Instance();
    AdsManagerMAX* max = adsManagerMax.Get();
    AdsManagerIronsource* ironsource = adsManagerIronsource.Get();
    AdmobManager* admob = admobManager.Get();
    // Index 0 is MAX; the switch goes to the other network, with AdMob's app-open ads riding along
    // with ironSource.
    const bool useMax = dataConfig.IndexSDK != 0;
    dataConfig.IndexSDK = useMax ? 0 : 1;
    if (config != nullptr) {
        config->SaveData();
    }
    if (max != nullptr) {
        max->SetEnabled(useMax);
    }
    if (ironsource != nullptr) {
        ironsource->SetEnabled(!useMax);
    }
    if (admob != nullptr) {
        admob->SetEnabled(!useMax);
    }
    if (useMax && max != nullptr) {
        max->StartInit(dataConfig);
    } else if (!useMax && ironsource != nullptr) {
        ironsource->StartInit(dataConfig);
    }
}

void RegisterServicesComponents() {
    engine::ComponentRegistry::RegisterComponent<AdsManager>();
    engine::ComponentRegistry::RegisterComponent<AdsManagerMAX>();
    engine::ComponentRegistry::RegisterComponent<AdsManagerIronsource>();
    engine::ComponentRegistry::RegisterComponent<AdmobManager>();
}

} // namespace game
