/*
 * Keeps the tuning values current from three sources: built-in defaults, copies saved in the plain
 * store, and the remote configuration service. Start checks the service's dependencies, then the
 * saved copies are loaded, registered as defaults and a fetch begins. A successful fetch is
 * activated, read into the fields, saved, and its two ad texts are passed to the AdsStarter on the
 * same object. The order matters: loading precedes registering, and activation precedes reading.
 * Callbacks hold a Ref to the component and check it, as they may run after it is gone.
 */
#include "game/data/remote_config.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/component_registry.h"
#include "game/data/data_keys.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace game {
namespace {

// Nine significant digits are enough to bring a float back exactly; 0.01f prints as 0.00999999978.
std::string NumberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

// The two ad texts and "saga" are not content fields. Numbers set by content last only until
// LoadData replaces them with the saved copies or its own fallbacks.
void RemoteConfig::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("isDataFetched", isDataFetched);
    visitor.Field("isShowBanner", isShowBanner);
    visitor.Field("isShowOpenAds", isShowOpenAds);
    visitor.Field("superBonusEnable", superBonusEnable);
    visitor.Field("endWavePopup", endWavePopup);
    visitor.Field("levelShowEndwave", levelShowEndwave);
    visitor.Field("levelShowInFirstWave", levelShowInFirstWave);
    visitor.Field("taichi_threshold", taichi_threshold);
    visitor.Field("_sagaMaxUnit", _sagaMaxUnit);
    visitor.Field("_sagaLink", _sagaLink);
    visitor.Field("_sagaMaxUnitBanner", _sagaMaxUnitBanner);
    visitor.Field("_sagaMaxUnitReward", _sagaMaxUnitReward);
}

// An ordered_json keeps the keys in the order written here, where the plain json type would sort
// them.
std::string RemoteConfig::DefaultSaga() const {
    const nlohmann::ordered_json text = {{"test_mode", false},
                                         {"is_publish", true},
                                         {"munite", 120},
                                         {"next", 2},
                                         {"smax", 15},
                                         {"max_unit", _sagaMaxUnit},
                                         {"link", _sagaLink},
                                         {"is_direct", false},
                                         {"max_direct", 2},
                                         {"max_unit_banner", _sagaMaxUnitBanner},
                                         {"is_banner", true},
                                         {"max_banner", 50},
                                         {"max_unit_reward", _sagaMaxUnitReward},
                                         {"is_reward", true},
                                         {"max_reward", 10},
                                         {"last", false}};
    // An indent of -1 puts the text on one line. The replace handler swaps invalid UTF-8 in the
    // content's strings for the replacement character; the default handler would throw.
    return text.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void RemoteConfig::Awake() {
    // A later services object is on its way out: its copy must not replace the surviving one.
    if (engine::Ref<RemoteConfig>& instance = engine::EngineInstance<RemoteConfig>();
        instance == nullptr || instance == this) {
        instance = this;
    }
    // "saga" has no saved copy, so this text stands until a fetch is applied, and it has to exist
    // before InitializeFirebase registers it as a default.
    saga = DefaultSaga();
}

void RemoteConfig::Start() {
    // A duplicate stops here, so it neither fetches nor writes to the store.
    if (Instance() != this) {
        return;
    }
    engine::Ref<RemoteConfig> self(this);
    engine::RemoteConfigClient::Current().CheckAndFixDependencies([self](engine::DependencyStatus status) {
        RemoteConfig* config = self.Get();
        if (config == nullptr) {
            return;
        }
        config->_dependencyStatus = status;
        // On any other status LoadData is not reached either: the fields keep the values they had,
        // no fetch starts from here and OnFetchDone is not invoked.
        if (status == engine::DependencyStatus::Available) {
            config->InitializeFirebase();
        } else {
            // The game runs on its built-in values: worth a warning, not a failure of the run.
            engine::Log::Warning(std::string("Could not resolve all Firebase dependencies: ") +
                                 engine::DependencyStatusName(status));
        }
    });
}

void RemoteConfig::InitializeFirebase() {
    // Comes before SetDefaults so that the registered defaults are the values saved last time, not
    // the ones the object was created with.
    LoadData();
    // The service takes its defaults as text. The threshold goes through NumberText because
    // std::to_string keeps six decimals and would turn 0.0000004 into zero.
    engine::RemoteConfigClient::Current().SetDefaults({
        {DataKeys::IsShowBanner, std::to_string(isShowBanner)},
        {DataKeys::IsShowOpenAds, std::to_string(isShowOpenAds)},
        {DataKeys::SuperBonusEnable, std::to_string(superBonusEnable)},
        {DataKeys::EndWavePopup, std::to_string(endWavePopup)},
        {DataKeys::LevelShowEndwave, std::to_string(levelShowEndwave)},
        {DataKeys::LevelShowInFirstWave, std::to_string(levelShowInFirstWave)},
        {DataKeys::TaichiThreshold, NumberText(taichi_threshold)},
        {DataKeys::DataNetwork, dataNetwork},
        {DataKeys::AdsConfig, ads_config},
        {SagaKey, saga},
    });
    engine::Log::Line("RemoteConfig configured and ready!");
    // Means that the defaults are registered and a fetch is about to start; isDataFetched tells
    // whether fetched values have been applied.
    _initialised = true;
    FetchDataAsync();
}

// The fallbacks repeat the initial values in the class, so a change to one has to be made in both
// places.
void RemoteConfig::LoadData() {
    using engine::PlayerPrefs;
    isShowBanner = PlayerPrefs::GetInt(DataKeys::IsShowBanner, 0);
    isShowOpenAds = PlayerPrefs::GetInt(DataKeys::IsShowOpenAds, 0);
    superBonusEnable = PlayerPrefs::GetInt(DataKeys::SuperBonusEnable, 4);
    endWavePopup = PlayerPrefs::GetInt(DataKeys::EndWavePopup, 1);
    levelShowEndwave = PlayerPrefs::GetInt(DataKeys::LevelShowEndwave, 1);
    levelShowInFirstWave = PlayerPrefs::GetInt(DataKeys::LevelShowInFirstWave, 1);
    const float threshold = PlayerPrefs::GetFloat(DataKeys::TaichiThreshold, 0.01f);
    // A hand-edited store could hold anything; a threshold that is not a finite number is none.
    taichi_threshold = std::isfinite(threshold) ? threshold : 0.01f;
    dataNetwork = PlayerPrefs::GetString(DataKeys::DataNetwork, "");
    ads_config = PlayerPrefs::GetString(DataKeys::AdsConfig, "");
}

// Writes the same nine values that LoadData reads; a key added to one needs its partner in the
// other, or it will not survive a restart.
void RemoteConfig::SaveData() {
    using engine::PlayerPrefs;
    PlayerPrefs::SetInt(DataKeys::IsShowBanner, isShowBanner);
    PlayerPrefs::SetInt(DataKeys::IsShowOpenAds, isShowOpenAds);
    PlayerPrefs::SetInt(DataKeys::SuperBonusEnable, superBonusEnable);
    PlayerPrefs::SetInt(DataKeys::EndWavePopup, endWavePopup);
    PlayerPrefs::SetInt(DataKeys::LevelShowEndwave, levelShowEndwave);
    PlayerPrefs::SetInt(DataKeys::LevelShowInFirstWave, levelShowInFirstWave);
    PlayerPrefs::SetFloat(DataKeys::TaichiThreshold, taichi_threshold);
    PlayerPrefs::SetString(DataKeys::DataNetwork, dataNetwork);
    PlayerPrefs::SetString(DataKeys::AdsConfig, ads_config);
}

void RemoteConfig::FetchDataAsync() {
    engine::Ref<RemoteConfig> self(this);
    // A cache lifetime of zero: always ask the server.
    engine::RemoteConfigClient::Current().Fetch(0, [self](engine::FetchTaskState state) {
        if (RemoteConfig* config = self.Get()) {
            config->FetchComplete(state);
        }
    });
}

// The task state is only logged. Whether values are applied depends on the status the client
// reports for its last fetch, which is examined separately below.
void RemoteConfig::FetchComplete(engine::FetchTaskState state) {
    using engine::Log;
    switch (state) {
    case engine::FetchTaskState::Canceled:
        Log::Line("Fetch canceled.");
        break;
    case engine::FetchTaskState::Faulted:
        Log::Line("Fetch encountered an error.");
        break;
    case engine::FetchTaskState::Completed:
        Log::Line("Fetch completed successfully!");
        break;
    }
    engine::RemoteConfigClient& client = engine::RemoteConfigClient::Current();
    const engine::ConfigInfo info = client.Info();
    switch (info.lastFetchStatus) {
    case engine::LastFetchStatus::Pending:
        Log::Line("Latest Fetch call still pending.");
        break;
    case engine::LastFetchStatus::Failure:
        // Only throttling and a general error have a message; any other failure reason passes
        // without a line.
        if (info.lastFetchFailureReason == engine::FetchFailureReason::Throttled) {
            Log::Line("Fetch throttled until " + engine::FormatDateTime(info.throttledEndTime));
        } else if (info.lastFetchFailureReason == engine::FetchFailureReason::Error) {
            Log::Line("Fetch failed for unknown reason");
        }
        break;
    case engine::LastFetchStatus::Success:
        // Activation completes here and now, so the values read next are the fetched ones.
        client.Activate();
        Log::Line("Remote data loaded and ready (last fetch time " + engine::FormatDateTime(info.fetchTime) +
                  ").");
        RefrectProperties();
        break;
    }
    // Reached on every outcome, failures included, so a listener has to look at isDataFetched to
    // learn whether values were applied. On success the fields are already updated and saved by
    // now.
    if (OnFetchDone) {
        // A copy: the callback may replace itself.
        std::function<void()> done = OnFetchDone;
        done();
    }
}

// Each refusal returns before the assignment, so the field holds either its previous value or a
// fully checked one.
template <typename T> void RemoteConfig::ReadNumber(const std::string& key, T& field, bool whole) {
    const std::optional<double> value = engine::RemoteConfigClient::Current().GetDouble(key);
    const auto keep = [&](const char* why) {
        engine::Log::Line("RemoteConfig: \"" + key + "\" " + why + "; keeping " + NumberText(field));
    };
    if (!value) {
        keep("is not a number");
        return;
    }
    // NaN has to be caught here, because both range comparisons below would be false for it and
    // let it through.
    if (!std::isfinite(*value)) {
        keep("is not a finite number");
        return;
    }
    // Truncated before the range check, so 3.9 becomes 3, -3.9 becomes -3, and 2147483647.9 still
    // fits as INT_MAX.
    const double number = whole ? std::trunc(*value) : *value;
    const double limit = whole ? static_cast<double>(INT_MAX) : static_cast<double>(FLT_MAX);
    const double lowest = whole ? static_cast<double>(INT_MIN) : -static_cast<double>(FLT_MAX);
    // Converting a double outside the target's range is undefined behaviour in C++, so this has to
    // come before the cast. The int and float limits are both exact as doubles.
    if (number > limit || number < lowest) {
        keep("is out of range");
        return;
    }
    field = static_cast<T>(number);
}

// Numbers are checked one by one, so a bad one keeps its old value without holding back the rest.
// The three texts are taken as they come, even when empty.
void RemoteConfig::RefrectProperties() {
    engine::RemoteConfigClient& client = engine::RemoteConfigClient::Current();
    ReadNumber(DataKeys::IsShowBanner, isShowBanner, true);
    ReadNumber(DataKeys::IsShowOpenAds, isShowOpenAds, true);
    ReadNumber(DataKeys::SuperBonusEnable, superBonusEnable, true);
    ReadNumber(DataKeys::EndWavePopup, endWavePopup, true);
    ReadNumber(DataKeys::LevelShowEndwave, levelShowEndwave, true);
    ReadNumber(DataKeys::LevelShowInFirstWave, levelShowInFirstWave, true);
    ReadNumber(DataKeys::TaichiThreshold, taichi_threshold, false);
    dataNetwork = client.GetString(DataKeys::DataNetwork);
    ads_config = client.GetString(DataKeys::AdsConfig);
    saga = client.GetString(SagaKey);
    // Saved after all the reads, so the store receives the mixture of fresh and kept values that
    // the fields now hold, and the next start begins from it.
    SaveData();
    isDataFetched = true;
    engine::Log::Line("RemoteConfig Init Complete");
    // The ad front is started last, with the texts just read. Without one on this object the
    // values are still applied and saved.
    if (AdsStarter* ads = gameObject().GetComponent<AdsStarter>()) {
        ads->StartInit(dataNetwork, ads_config);
    } else {
        engine::Log::Line("RemoteConfig: no ad front on this object to start");
    }
}

void RegisterDataComponents() {
    engine::ComponentRegistry::RegisterComponent<RemoteConfig>();
}

} // namespace game
