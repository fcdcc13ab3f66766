/*
 * Gives the menu tolerant wrappers around object visibility, saved counts and the ad manager, and
 * animates the flying coins. The wrappers look up their object or manager when called and skip the
 * work, or take a plain fallback, when it is absent. The flight is reckoned in screen places:
 * ScreenPlace reads one, ShowAt moves a coin to one, and Glide tweens between two through ShowAt.
 * FlyCoin chains two glides, so a coin that should start elsewhere needs PlaceCoinAt first. A
 * flight's progress lives in its tween callbacks, which hold Refs and resolve them again when they
 * run.
 */
#include "game/menu/menu_shared.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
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
    // A missing object counts as inactive, so a caller that flips the state asks for active, which
    // SetActive then ignores.
    return o != nullptr && o->ActiveSelf();
}

int ClampOranges(int64_t balance) {
    // Clamped while still 64 bits wide, so the narrowing cast cannot wrap.
    return static_cast<int>(std::clamp<int64_t>(balance, 0, MenuManager::MaximumOranges));
}

int UpgradeSteps(const std::string& key) {
    // At the maximum, a caller adding one step gets MaximumUpgradeSteps + 1, which UpgradePlayer
    // refuses without charging.
    return std::clamp(DataFunctions::GetIntData(key), 0, Config::MaximumUpgradeSteps);
}

void Interstitial(PositionAds position, AdCompletion done) {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowInterstial(position, std::move(done));
    } else {
        done();
    }
}

void RewardedVideo(AdCompletion reward, const std::string& placement) {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowRewardVideo(std::move(reward), placement);
    }
}

namespace {

// A coin's pop aside is drawn in world units; on a canvas one is this many canvas units.
constexpr float CanvasUnitsPerWorldUnit = 100;

// Where `object` shows on screen: its rectangle's centre on a canvas, else its world position.
engine::Vec2 ScreenPlace(const engine::GameObject& object) {
    if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
        return rect->ScreenRect().Center();
    }
    const engine::Vec3 at = object.transform().Position();
    return {at.x, at.y};
}

// Moves `coin` so that it shows at `at` on screen. A coin on a canvas moves by its anchored position
// (the layout places a canvas element from it, whatever its transform says).
void ShowAt(engine::GameObject& coin, const engine::Vec2& at) {
    if (auto* rect = coin.GetComponent<engine::RectTransform>()) {
        const engine::Vec2 scale = glm::max(rect->PositionScale(), engine::Vec2(1e-4f));
        // The gap is measured on screen but the anchored position is in canvas units, hence the
        // division: at a scale of 2, a gap of 100 moves the coin by 50. The lower limit on the
        // scale prevents a division by zero.
        rect->SetAnchoredPosition(rect->AnchoredPosition() + (at - rect->ScreenRect().Center()) / scale);
    } else {
        const engine::Vec3 now = coin.transform().Position();
        // The coin's own z is kept, so its depth does not change with the move.
        coin.transform().SetPosition({at.x, at.y, now.z});
    }
}

// Moves the coin from `from` to `to` (screen places) in `seconds`.
engine::Tween& Glide(const engine::Ref<engine::GameObject>& coin, engine::Vec2 from, engine::Vec2 to,
                     float seconds) {
    // The tween drives a fraction, not a position: at k = 0.5 between x 100 and x 300 the coin
    // shows at 200. The coin is looked up at each step because it may be destroyed on the way. The
    // returned tween lets the caller add easing and a completion.
    return engine::Tweens::Value(coin.Get(), 0.0f, 1.0f, seconds, [coin, from, to](float k) {
        if (engine::GameObject* c = coin.Get()) {
            ShowAt(*c, from + (to - from) * k);
        }
    });
}

} // namespace

void PlaceCoinAt(engine::GameObject& coin, const engine::GameObject& place) {
    ShowAt(coin, ScreenPlace(place));
}

void FlyCoin(const engine::Ref<engine::GameObject>& coin, const engine::Ref<engine::GameObject>& target,
             std::function<void()> landed) {
    engine::GameObject* c = coin.Get();
    if (c == nullptr) {
        return;
    }
    // A finished flight leaves its coin hidden, so it has to be shown again here.
    c->SetActive(true);
    engine::Random& random = engine::Random::Global();
    const float d = random.Range(0.25f, 1.0f);
    const float b = random.Range(1.0f, 2.0f);
    const int a = random.Range(-1, 1);
    const float r = random.Range(0.75f, 1.25f);
    const engine::Vec2 from = ScreenPlace(*c);
    const auto* rect = c->GetComponent<engine::RectTransform>();
    // Converts the pop distance into screen units. A canvas with a position scale of 2 gives 200
    // per unit, so a = -1 and r = 1 move a coin from (500, 300) to (300, 500).
    const engine::Vec2 unit =
        rect != nullptr ? rect->PositionScale() * CanvasUnitsPerWorldUnit : engine::Vec2(1);
    const engine::Vec2 spread = from + engine::Vec2(static_cast<float>(a), r) * unit;
    // Shares the duration `d` with the first glide, so the coin reaches full size just as it
    // reaches `spread`.
    engine::Tweens::Scale(c->transform(), engine::Vec3(1), d).SetEase(engine::Ease::OutCubic);
    Glide(coin, from, spread, d)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([coin, target, b, spread, landed = std::move(landed)] {
            // The target's place is read when the second glide starts, so a target that moved
            // during the pop is still met; later moves are not followed. If the coin or target is
            // gone, the flight ends here and `landed` does not run.
            const engine::GameObject* to = target.Get();
            if (coin.Get() == nullptr || to == nullptr) {
                return;
            }
            Glide(coin, spread, ScreenPlace(*to), b)
                .SetEase(engine::Ease::InCubic)
                .OnComplete([coin, landed] {
                    // An empty callback is allowed. It runs before the coin is looked up again, so
                    // the landing is reported even if the coin has gone.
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
