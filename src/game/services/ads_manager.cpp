/*
 * The front through which the game asks for advertisements; it picks the adapter that serves them.
 * StartInit takes the two configuration texts, fills structAds and dataConfig and starts the
 * chosen network, and later calls can refresh the table or switch networks. The show and banner
 * calls go to the adapter named by dataConfig.IndexSDK, while app-open ads follow IndexOpenAds on
 * their own. _initStarted separates the first start from later ones. Start must have looked up the
 * adapters on the same game object before any of this reaches one.
 */
#include "game/services/ads_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/platform/toast.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/scene_manager.h"
#include "game/services/ad_adapters.h"
#include "game/services/analytics_events.h"
#include "game/services/notification_control.h"
#include "game/services/simulated_mediation.h"

#include <optional>

namespace game {
namespace {} // namespace

// The names stand in the order of the PositionAds values, which index the table directly; a value
// inserted in the enum needs its name at the same place here.
const char* PositionAdsName(PositionAds position) {
    static constexpr const char* Names[] = {
        "menu_settings",    "menu_upgrade",      "menu_choose_character", "menu_buy_character",
        "menu_buy_skill",   "menu_buy_weapon",   "menu_daily_reward",     "menu_open_freecoins",
        "menu_button_play", "gameplay_settings", "gameplay_end_wave",     "gameplay_win",
        "gameplay_lose"};
    const int index = static_cast<int>(position);
    // The 13 names cover 0 to 12; a value outside that, such as 13 or -1, gives "unknown" instead
    // of reading past the table.
    return index >= 0 && index < static_cast<int>(std::size(Names)) ? Names[index] : "unknown";
}

void AdsManager::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_splash", _splash);
}

void AdsManager::Awake() {
    engine::KeepPersistentSingleton(*this);
}

void AdsManager::Start() {
    // A copy that is not the persistent instance stops here, so it runs no second splash and
    // starts no network.
    if (Instance() != this) {
        return;
    }
    // The adapters are looked up once and may be absent; users of these handles test for null
    // before calling.
    adsManagerIronsource = gameObject().GetComponent<AdsManagerIronsource>();
    adsManagerMax = gameObject().GetComponent<AdsManagerMAX>();
    admobManager = gameObject().GetComponent<AdmobManager>();
    if (_splash) {
        StartSequence(Splash());
    }
    // Without a fetched configuration no network starts, unless the simulation is asked for.
    if (SimulatedAdSettings::Current().enabled) {
        // The delay leaves a fetched configuration time to arrive first; if it does,
        // StartWithBuiltInAds finds _initStarted set and does nothing.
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

// Runs on scaled time: wait, ask for an app-open ad, wait again, load the menu. It does not ask
// whether an ad was shown, so a missing one costs no extra time.
engine::Sequence AdsManager::Splash() {
    co_await engine::WaitForSeconds{SplashSeconds};
    ShowOpenAd();
    co_await engine::WaitForSeconds{AfterOpenAdSeconds};
    // A failed load is logged and leaves the splash on screen.
    (void)engine::SceneManager::LoadScene(GetWorld(), MenuBuildIndex);
}

void AdsManager::ShowOpenAd() {
    // 1 picks AdMob and 0 picks MAX; any other value shows nothing. Before a configuration is read
    // the default 0 applies, so the request goes to MAX.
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
    // Acts on the return to the game, not on leaving it.
    if (paused) {
        return;
    }
    engine::Log::Line("Pause");
    RemoteConfig* config = RemoteConfig::Instance();
    // The remote switch must be exactly 1; without a RemoteConfig no app-open ad is asked for on
    // return.
    if (config == nullptr || config->isShowOpenAds != 1) {
        return;
    }
    ShowOpenAd();
}

void AdsManager::StartInit(const std::string& data, const std::string& strucAds) {
    // An empty text brings nothing: before the first start it means the defaults, after it the front
    // keeps the texts it started with (a fetch of an empty template).
    if (!strucAds.empty() || !_initStarted) {
        engine::Result<StructAdsConfig> table = strucAds.empty()
                                                    ? engine::Result<StructAdsConfig>(StructAdsConfig{})
                                                    : ParseStructAdsConfig(strucAds);
        if (!table) {
            engine::Log::Line("AdsManager: ads_config is unusable (" + table.GetError().message +
                              "); no interstitial placements");
        }
        // An unusable text also replaces the table, with an empty one, even after the start. Only
        // an empty text after the start leaves the old placements in force.
        structAds = std::move(table).ValueOr(StructAdsConfig{});
    }
    // Stays empty for an empty or unusable text, which below means the defaults on the first start
    // and no change on a later one.
    std::optional<DataConfig> record;
    if (!data.empty()) {
        engine::Result<DataConfig> parsed = ParseDataConfig(data);
        if (parsed) {
            record = std::move(*parsed);
        } else {
            engine::Log::Line(
                "AdsManager: dataNetwork is unusable (" + parsed.GetError().message +
                (_initStarted ? "); keeping the running network" : "); using the default network"));
        }
    }
    if (!_initStarted) {
        // Set even if the index starts no adapter, so the built-in texts do not start over a
        // configuration that chose none.
        _initStarted = true;
        dataConfig = record ? std::move(*record) : DataConfig{};
        StartNetwork(dataConfig.IndexSDK);
    } else if (record) {
        // The old index is saved before the record is overwritten, because SwitchNetwork needs it
        // to find the adapter to stop.
        const int running = dataConfig.IndexSDK;
        dataConfig = std::move(*record);
        // Compares adapters, not indices: going from 0 to 1 switches, while going from 2 to 3 does
        // not, as neither names an adapter. On the same network the new record is kept, but the
        // adapter's StartInit is not called again.
        if (NetworkOf(dataConfig.IndexSDK) != NetworkOf(running)) {
            SwitchNetwork(running, dataConfig.IndexSDK);
        } else {
            engine::Log::Line("AdsManager: already started; the running network keeps serving");
        }
    }
    // Separate from the mediation choice, so AdMob can run beside either network, and a later
    // configuration can still bring it in. Started() keeps it to one start.
    if (dataConfig.IndexOpenAds == 1) {
        if (AdmobManager* admob = admobManager.Get(); admob != nullptr && !admob->Started()) {
            admob->StartInit();
        }
    }
}

MediationAdapter* AdsManager::NetworkOf(int indexSdk) const {
    // Start-up acts on 0 and 1 only: any other index starts nothing.
    if (indexSdk == 0) {
        return adsManagerMax.Get();
    }
    if (indexSdk == 1) {
        return adsManagerIronsource.Get();
    }
    return nullptr;
}

// Enables the adapter before its StartInit, since ChangeMediation may have disabled it earlier.
void AdsManager::StartNetwork(int indexSdk) {
    if (indexSdk == 1) {
        if (AdsManagerIronsource* ironsource = adsManagerIronsource.Get()) {
            ironsource->SetEnabled(true);
            ironsource->StartInit(dataConfig);
        }
    } else if (indexSdk == 0) {
        if (AdsManagerMAX* max = adsManagerMax.Get()) {
            max->SetEnabled(true);
            max->StartInit(dataConfig);
        }
    }
}

void AdsManager::SwitchNetwork(int from, int to) {
    // The stopped adapter keeps its updates, so an advertisement of it still on screen can close.
    if (MediationAdapter* running = NetworkOf(from)) {
        running->StopNetwork();
    }
    engine::Log::Line("AdsManager: switching the network from " + std::to_string(from) + " to " +
                      std::to_string(to));
    StartNetwork(to);
    // Comes after dataConfig holds the new index, because RememberNetwork writes that index, not
    // an argument.
    RememberNetwork();
}

void AdsManager::RememberNetwork() {
    RemoteConfig* config = RemoteConfig::Instance();
    if (config == nullptr) {
        return;
    }
    // Changes just the index inside the stored text, so the ids in it survive and the saved choice
    // matches the network now serving.
    config->dataNetwork = WithIndexSDK(config->dataNetwork, dataConfig.IndexSDK);
    config->SaveData();
}

// Reads the index more widely than NetworkOf: any value but 0 means ironSource here, so index 2
// starts no network, yet its requests still go to the ironSource adapter.
MediationAdapter* AdsManager::Network() const {
    if (dataConfig.IndexSDK != 0) {
        return adsManagerIronsource.Get();
    }
    return adsManagerMax.Get();
}

// Whatever an adapter does with it, the caller's completion runs at most once: it is moved along,
// never copied, and spent by its call.
void AdsManager::ShowInterstial(PositionAds pos, AdCompletion actionDone) {
    if (MediationAdapter* network = Network()) {
        // The move leaves actionDone empty here; the adapter now decides when it runs.
        network->ShowInterstial(pos, std::move(actionDone));
        return;
    }
    // No adapter to ask: the caller goes on.
    actionDone();
}

void AdsManager::ShowRewardVideo(AdCompletion actionDone, const std::string& pos) {
    if (MediationAdapter* network = Network()) {
        network->ShowRewardVideo(std::move(actionDone), pos);
        return;
    }
    // Unlike ShowInterstial, the completion is dropped without being called: no video was watched,
    // so no reward is given.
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

// Switches by hand between MAX and ironSource, without a new configuration text. The order is
// stop, record the choice, enable and disable, start. Unlike SwitchNetwork, it also disables the
// adapter that served before.
void AdsManager::ChangeMediation() {
    AdsManagerMAX* max = adsManagerMax.Get();
    AdsManagerIronsource* ironsource = adsManagerIronsource.Get();
    AdmobManager* admob = admobManager.Get();
    // Index 0 is MAX; the switch goes to the other network, with AdMob's app-open ads riding along
    // with ironSource. The network that served stops first, so two never run at once.
    const bool useMax = dataConfig.IndexSDK != 0;
    if (MediationAdapter* running = useMax ? static_cast<MediationAdapter*>(ironsource) : max) {
        running->StopNetwork();
    }
    // Lands on 0 or 1 whatever it was before: 0 becomes 1, and 1 or a stray 2 becomes 0.
    dataConfig.IndexSDK = useMax ? 0 : 1;
    RememberNetwork();
    if (max != nullptr) {
        max->SetEnabled(useMax);
    }
    if (ironsource != nullptr) {
        ironsource->SetEnabled(!useMax);
    }
    if (admob != nullptr) {
        // Enabling does not initialise AdMob; that happens in StartInit when IndexOpenAds is 1.
        admob->SetEnabled(!useMax);
    }
    // Marks the front as started even if no configuration came, so the delayed built-in start does
    // not override this choice and a later StartInit treats its text as a change.
    _initStarted = true;
    if (useMax && max != nullptr) {
        // The adapter gets the ids already in dataConfig, as just the index changed; if no
        // configuration was read, they are empty.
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
    RegisterNotificationComponents();
}

} // namespace game
