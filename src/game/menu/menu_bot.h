#pragma once

#include "engine/core/object.h"
#include "game/level/hero_bot.h"
#include "game/menu/bot_campaign.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace game {

class MenuManager;

// The hero bot's hands on the main menu: it taps Play, and in a campaign it first shops like a
// thrifty player (the next hero in the line-up as soon as the balance pays for him, then one step of
// the shown hero's cheapest upgrade, then his next skill for sale when the balance pays for it, put
// into the skill bar, then his first weapon when the balance pays for the cheapest, then the highest
// opened level) and keeps the campaign's books.
class MenuBot : public HeroBot::Screen {
public:
    // `campaignLevels` above 0 plays that many levels in a row, shopping in between.
    explicit MenuBot(int campaignLevels) { _campaign.levelsWanted = campaignLevels; }
    bool Play(HeroBot& bot, int frame) override;
    const BotCampaign& Campaign() const { return _campaign; }

private:
    // Keeps the campaign's record: a level started from the menu, its outcome, the balance after it.
    void FollowCampaign(HeroBot& bot, MenuManager* menu);
    // The campaign's shopping after a level; true while it still has something to tap.
    bool Shop(HeroBot& bot, MenuManager& menu, int frame);
    // One step of the shown hero's cheapest upgrade; true while it still has something to tap.
    bool ShopUpgrade(HeroBot& bot, MenuManager& menu, int frame);
    // A tap on a purchase: it counts once the balance shows it paid.
    bool Buy(HeroBot& bot, MenuManager& menu, engine::Button* button, std::string what, int price, int frame);
    // The shown hero's first weapon; true while it still has something to tap.
    bool ShopWeapon(HeroBot& bot, MenuManager& menu, int frame);
    // The shown skill hero's next skill for sale when the balance pays for it in oranges, and a
    // skill he owns into the bar's first free place; true while it still has something to tap.
    bool ShopSkill(HeroBot& bot, MenuManager& menu, int frame);
    // A tap on the menu; one that did not land is tried again on a later frame. Always true.
    bool TapAgainLater(HeroBot& bot, MenuManager& menu, engine::Button* button, int frame);
    // A tap on the menu that landed: what it should change is waited for before the next one.
    bool TapMenu(HeroBot& bot, MenuManager& menu, engine::Button* button, int frame);

    BotCampaign _campaign;
    // The menu visit under way: what was already done in it.
    struct MenuVisit {
        engine::Ref<MenuManager> menu;
        bool unlockTried = false;
        bool upgradeDone = false;
        bool weaponDone = false;
        bool skillDone = false;
        int skillTaps = 0;
        // A purchase tapped and not yet paid (an advertisement may come first).
        std::optional<CampaignPurchase> pending;
        int balanceAtTap = 0;
        // What the menu showed when the last tap went in; the next tap waits until it changes.
        std::vector<int> shownAtTap;
        int tappedAt = -1;
        bool playTapped = false;
        bool levelStarted = false;
        // The balance when the daily reward was claimed, until the calendar closes.
        std::optional<int> rewardFrom;
    } _visit;
    int _screenSeenAt = -1;
    int _nextMenuTap = 0;
};

} // namespace game
