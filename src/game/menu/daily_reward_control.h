#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

#include <vector>

namespace engine {
class Image;
} // namespace engine

namespace game {

class MenuManager;

// The seven-day calendar of the menu, offered once a calendar day until its seventh reward is taken:
// oranges on five days (three times the day's amount whichever way it is claimed), the gun for the
// shown hero on the fourth, the brute Brick unlocked on the seventh. A tile's look is its colour.
class DailyRewardControl : public engine::Behaviour {
    KA_COMPONENT(DailyRewardControl)
public:
    static constexpr int Days = 7;
    static constexpr int GunDay = 3;
    static constexpr int LastDay = 6;
    // The hero the seventh reward unlocks.
    static constexpr int SeventhDayHero = 4;
    static constexpr float CountSeconds = 3.0f;
    static constexpr float CloseDelay = 1.0f;

    // The date check at menu start with `today` the day of the month (1 to 31): the day index to offer,
    // or -1 for none. Writes "datetime" as it goes; a stored "day" or "datetime" out of range starts
    // the calendar over as on a first run.
    static int DayToOffer(int today);

    void Fields(engine::FieldVisitor& visitor) override;

    void OnInit(int day);
    void OnClickClaim();
    void OnClickVideo();
    void OnClose();

    engine::Ref<MenuManager> _menuManager;
    std::vector<engine::Ref<engine::Image>> listItemBG;
    engine::Color bgYellow{1, 0.8f, 0.2f, 1};
    engine::Color bgGray{0.35f, 0.35f, 0.4f, 1};
    engine::Color bgBlue{0.2f, 0.45f, 0.85f, 1};
    engine::Color bgDay7{0.75f, 0.3f, 0.85f, 1};
    engine::Ref<engine::GameObject> btClaim;
    engine::Ref<engine::GameObject> btClaimx3;
    std::vector<int> valueReward;
    std::vector<engine::Ref<engine::GameObject>> listChecked;
    int valueDay = 0;
    std::vector<engine::Ref<engine::GameObject>> coinsEffect;
    engine::Ref<engine::GameObject> targetCoin;

private:
    void OnClaim();
    void PlayEffectCoins();
    void OneCoinEffect(int i);
    engine::Sequence WaitToClose();
    // The interstitial, then the claim; `closeAtOnce` hides the calendar without the wait.
    void ClaimAfterInterstitial(bool closeAtOnce);
    void Claimed(bool closeAtOnce);
    void SetTile(int i, const engine::Color& look, bool ticked);
    void PlaceClaimButtons(bool withVideo);

    // One claim per offer, however many taps arrive while an advertisement plays.
    bool _claimed = false;
};

} // namespace game
