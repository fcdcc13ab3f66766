#pragma once

#include "engine/core/component.h"
#include "engine/core/engine_instance.h"
#include "engine/core/object.h"
#include "engine/net/remote_config_client.h"

#include <functional>
#include <string>

namespace game {

// The ad front as the remote configuration reaches it: started with the two fetched ad texts.
class AdsStarter {
public:
    virtual ~AdsStarter() = default;
    virtual void StartInit(const std::string& data, const std::string& strucAds) = 0;
};

// The remotely tuned switches and thresholds. Lives on the long-lived services object next to the ad
// front. At start it loads the values it saved last time, registers them as the service's defaults
// and fetches fresh ones; a successful fetch is applied, saved, and starts the ad front with the
// two ad texts. Any failure is a log line and leaves the values as they were; there is no retry.
class RemoteConfig : public engine::Behaviour {
    KA_COMPONENT(RemoteConfig)
public:
    static constexpr const char* SagaKey = "saga";

    // The first instance of the run, kept by the engine; a copy on a later services object never
    // takes its place.
    static RemoteConfig* Instance() { return engine::EngineInstance<RemoteConfig>().Get(); }

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Start() override;

    // The nine saved copies, or their built-in defaults when absent.
    void LoadData();
    void SaveData();
    void FetchDataAsync();
    void FetchComplete(engine::FetchTaskState state);
    void RefrectProperties();

    bool Initialised() const { return _initialised; }
    engine::DependencyStatus GetDependencyStatus() const { return _dependencyStatus; }
    // The built-in "saga" text, with this object's ad unit ids and video address.
    std::string DefaultSaga() const;

    // Invoked after every fetch attempt.
    std::function<void()> OnFetchDone;
    bool isDataFetched = false;
    int isShowBanner = 0;
    int isShowOpenAds = 0;
    int superBonusEnable = 4;
    int endWavePopup = 1;
    int levelShowEndwave = 1;
    int levelShowInFirstWave = 1;
    float taichi_threshold = 0.01f;
    std::string dataNetwork;
    std::string ads_config;
    std::string saga;

    // Settings inside the built-in "saga" text (content: "_sagaMaxUnit", "_sagaLink", ...).
    std::string _sagaMaxUnit;
    std::string _sagaLink;
    std::string _sagaMaxUnitBanner;
    std::string _sagaMaxUnitReward;

private:
    void InitializeFirebase();
    // Reads a fetched number into `field` (truncated toward zero when `whole`); a value that is not
    // a finite number in range keeps the field as it is and logs why.
    template <typename T> void ReadNumber(const std::string& key, T& field, bool whole);

    bool _initialised = false;
    engine::DependencyStatus _dependencyStatus = engine::DependencyStatus::UnavailableOther;
};

// Registers the data components (RemoteConfig).
void RegisterDataComponents();

} // namespace game
