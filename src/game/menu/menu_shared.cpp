#include "game/menu/menu_shared.h"

#include "engine/core/game_object.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/menu/menu_manager.h"
#include "game/services/ads_manager.h"

#include <algorithm>

namespace game::menu_shared {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(active);
    }
}

void SetAllActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const engine::Ref<engine::GameObject>& object : objects) {
        SetActive(object, active);
    }
}

bool IsActive(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o != nullptr && o->ActiveSelf();
}

int ClampOranges(int64_t balance) {
    return static_cast<int>(std::clamp<int64_t>(balance, 0, MenuManager::MaximumOranges));
}

int UpgradeSteps(const std::string& key) {
    return std::clamp(DataFunctions::GetIntData(key), 0, Config::MaximumUpgradeSteps);
}

void Interstitial(PositionAds position, std::function<void()> done) {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowInterstial(position, std::move(done));
    } else if (done) {
        done();
    }
}

void RewardedVideo(std::function<void()> reward, const std::string& placement) {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowRewardVideo(std::move(reward), placement);
    }
}

void LogEvent(const std::string& event, const std::string& parameter, int64_t value) {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->LogEventParameter(event, parameter, value);
    }
}

} // namespace game::menu_shared
