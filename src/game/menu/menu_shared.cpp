#include "game/menu/menu_shared.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"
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

void FlyCoin(const engine::Ref<engine::GameObject>& coin, const engine::Ref<engine::GameObject>& target,
             std::function<void()> landed) {
    engine::GameObject* c = coin.Get();
    if (c == nullptr) {
        return;
    }
    c->SetActive(true);
    engine::Random& random = engine::Random::Global();
    const float d = random.Range(0.25f, 1.0f);
    const float b = random.Range(1.0f, 2.0f);
    const int a = random.Range(-1, 1);
    const float r = random.Range(0.75f, 1.25f);
    const engine::Vec3 spread = c->transform().Position() + engine::Vec3(static_cast<float>(a), r, 0);
    engine::Tweens::Scale(c->transform(), engine::Vec3(1), d).SetEase(engine::Ease::OutCubic);
    engine::Tweens::Move(c->transform(), spread, d)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([coin, target, b, landed = std::move(landed)] {
            engine::GameObject* flying = coin.Get();
            const engine::GameObject* to = target.Get();
            if (flying == nullptr || to == nullptr) {
                return;
            }
            engine::Tweens::Move(flying->transform(), to->transform().Position(), b)
                .SetEase(engine::Ease::InCubic)
                .OnComplete([coin, landed] {
                    if (landed) {
                        landed();
                    }
                    if (engine::GameObject* done = coin.Get()) {
                        done->SetActive(false);
                    }
                });
        });
}

void LogEvent(const std::string& event, const std::string& parameter, int64_t value) {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->LogEventParameter(event, parameter, value);
    }
}

} // namespace game::menu_shared
