#pragma once

#include "engine/core/object.h"
#include "game/services/ad_completion.h"
#include "game/services/position_ads.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game::menu_shared {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active);
void SetAllActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active);
bool IsActive(const engine::Ref<engine::GameObject>& object);
// A stored balance as the menu can show and spend it: 0 to MenuManager::MaximumOranges.
int ClampOranges(int64_t balance);
// The saved step count under `key`, 0 to Config::MaximumUpgradeSteps.
int UpgradeSteps(const std::string& key);
// Through the ad front when there is one; without it the action runs at once (no advertisement).
void Interstitial(PositionAds position, AdCompletion done);
// Without an ad front no video is ready, so the reward never comes.
void RewardedVideo(AdCompletion reward, const std::string& placement);
// Puts a coin where `place` shows on screen (both may lie on different canvases or parents).
void PlaceCoinAt(engine::GameObject& coin, const engine::GameObject& place);
// One coin of a coin flight, from where it shows: it pops up and aside, then falls into where
// `target` shows, where it hides and `landed` runs.
void FlyCoin(const engine::Ref<engine::GameObject>& coin, const engine::Ref<engine::GameObject>& target,
             std::function<void()> landed);
void LogEvent(const std::string& event, const std::string& parameter, int64_t value);

} // namespace game::menu_shared
