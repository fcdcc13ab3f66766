#include "game/menu/menu_bot.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/data/skill_loadout.h"
#include "game/data/weapon_flags.h"
#include "game/level/game_play_manager.h"
#include "game/menu/menu_manager.h"
#include "game/menu/skill_panel.h"
#include "game/menu/skill_settings.h"
#include "game/menu/weapon_panel.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace game {

namespace {

// Frames between two taps on the menu: a player who knows what he wants.
constexpr int MenuTapFrames = 20;
constexpr std::string_view UpgradeActions[] = {"UpgradeHealth", "UpgradeWeaponTecnique", "UpgradePunchPower",
                                               "UpgradeKickPower"};
constexpr std::string_view StatNames[] = {"health", "weapon technique", "punch", "kick"};

// The shown, tappable button bound to `action` (with `argument`, when given).
engine::Button* ActionButton(const engine::World& world, std::string_view action,
                             std::optional<int> argument = std::nullopt) {
    for (const MenuAction* bound : world.FindObjectsOfType<MenuAction>()) {
        if (bound->action != action || (argument && bound->argument != *argument)) {
            continue;
        }
        engine::Button* button = bound->GetComponent<engine::Button>();
        if (button != nullptr && button->IsActiveAndEnabled() && button->IsInteractable()) {
            return button;
        }
    }
    return nullptr;
}

bool Shown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o != nullptr && o->ActiveInHierarchy();
}

// The skill panel's side of what a tap changes: shown, skills bought, a place chosen, skills equipped.
int SkillPanelState(const MenuManager& menu) {
    const SkillPanel* shop = menu.SkillShop();
    if (shop == nullptr || !shop->gameObject().ActiveInHierarchy()) {
        return 0;
    }
    const SkillSettings* loadout = shop->skillSettings.Get();
    int equipped = 0;
    for (const SkillState& entry :
         loadout != nullptr ? loadout->_listSkillState.listSkillStates : std::vector<SkillState>{}) {
        equipped += entry.state == 1 ? 1 : 0;
    }
    const bool choosing = loadout != nullptr && loadout->isSelecting;
    return 1 + shop->Bought() * 2 + (choosing ? 100 : 0) + equipped * 1000;
}

// What a tap on the menu changes: the hero shown, the balance, the panels, the level.
std::vector<int> WhatTheMenuShows(const MenuManager& menu) {
    return {SkillPanelState(menu),
            menu._characterInd,
            menu._orangeCount,
            Shown(menu.upgradePanel) ? 1 : 0,
            Shown(menu.popupFreeCoins) ? 1 : 0,
            menu._level,
            menu.Playing() ? 1 : 0,
            Shown(menu.dailyReward) ? 1 : 0,
            Shown(menu.superBonus) ? 1 : 0,
            Shown(menu.weaponPanel) ? 1 : 0,
            menu.WeaponShop() != nullptr ? menu.WeaponShop()->indexWeaponSelecting : -1};
}

// A tap that changed nothing in this long (an advertisement first, a video not ready) is given up.
constexpr int TapEffectFrames = 300;

// The weapon worth buying for the shown hero, or -1: a hero who carries none gets the cheapest one
// the shop sells once the balance pays for it; one weapon to start every fight with is enough.
int WeaponWorthBuying(const MenuManager& menu) {
    const WeaponPanel* shop = menu.WeaponShop();
    const PlayerControl* hero = menu._playerControl.Get();
    if (shop == nullptr || hero == nullptr) {
        return -1;
    }
    const std::string owned = WeaponFlags::Peek(DataKeys::DataWeaponPlayer(hero->_id));
    int cheapest = -1;
    for (int i = 1; i < WeaponPanel::DailyRewardWeapon && static_cast<size_t>(i) < shop->_priceCoin.size();
         ++i) {
        if (static_cast<size_t>(i) < owned.size() && owned[static_cast<size_t>(i)] == '1') {
            return -1;
        }
        if (cheapest < 0 ||
            shop->_priceCoin[static_cast<size_t>(i)] < shop->_priceCoin[static_cast<size_t>(cheapest)]) {
            cheapest = i;
        }
    }
    return cheapest >= 0 && shop->_priceCoin[static_cast<size_t>(cheapest)] <= menu._orangeCount ? cheapest
                                                                                                 : -1;
}

bool Unlocked(const PlayerControl& hero) {
    return hero._unlocked || DataFunctions::GetIntData(DataKeys::Character(hero._id)) != 0;
}

} // namespace

void MenuBot::FollowCampaign(HeroBot& bot, MenuManager* menu) {
    if (_campaign.levelsWanted <= 0) {
        return;
    }
    CampaignLevel* current = _campaign.levels.empty() ? nullptr : &_campaign.levels.back();
    if (menu != nullptr && menu->HeroesReady() && _visit.menu.Get() != menu && !menu->Playing()) {
        // A new visit of the menu: what the last level brought shows in the balance.
        _visit = MenuVisit{};
        _visit.menu = menu;
        if (current != nullptr && !current->balanceAfter) {
            current->balanceAfter = menu->_orangeCount;
        }
    }
    if (menu != nullptr && _visit.menu.Get() == menu && _visit.playTapped && menu->Playing() &&
        !_visit.levelStarted) {
        _visit.levelStarted = true;
        CampaignLevel level;
        level.level = menu->_level;
        level.difficulty = menu->_diffuculty;
        if (const PlayerControl* hero = menu->_playerControl.Get()) {
            level.heroId = hero->_id;
            level.hero = hero->_name;
        }
        level.balanceBefore = menu->_orangeCount;
        _campaign.levels.push_back(std::move(level));
        return;
    }
    if (current == nullptr || current->balanceAfter) {
        return;
    }
    const GamePlayManager* manager = bot.GetWorld().FindObjectOfType<GamePlayManager>();
    if (manager != nullptr && manager->HeroActivated()) {
        using Outcome = GamePlayManager::Outcome;
        const Outcome outcome = manager->GetOutcome();
        if (outcome != Outcome::None) {
            current->outcome = outcome == Outcome::Completed ? "completed" : "game_over";
        }
    }
}

bool MenuBot::Play(HeroBot& bot, int frame) {
    MenuManager* shown = bot.GetWorld().FindObjectOfType<MenuManager>();
    FollowCampaign(bot, shown);
    if (shown == nullptr) {
        return false;
    }
    MenuManager& menu = *shown;
    if (menu.Playing() || !menu.HeroesReady() || !Shown(menu.canvasMenu)) {
        return false;
    }
    if (frame < _nextMenuTap) {
        return true;
    }
    if (_screenSeenAt < 0) {
        _screenSeenAt = frame;
    }
    if (frame < _screenSeenAt + MenuTapFrames) {
        return true;
    }
    if (_visit.tappedAt >= 0 && WhatTheMenuShows(menu) == _visit.shownAtTap &&
        frame < _visit.tappedAt + TapEffectFrames) {
        return true;
    }
    _visit.tappedAt = -1;
    // The day's reward is taken (the plain claim pays as much as the video); the super bonus is
    // declined. Until they close the menu behind them cannot be tapped.
    if (_visit.rewardFrom && !Shown(menu.dailyReward)) {
        if (!_campaign.levels.empty() && _campaign.levels.back().balanceAfter) {
            _campaign.levels.back().rewarded += menu._orangeCount - *_visit.rewardFrom;
        }
        _visit.rewardFrom.reset();
    }
    if (Shown(menu.dailyReward) && !_visit.rewardFrom) {
        _visit.rewardFrom = menu._orangeCount;
    }
    if (Shown(menu.dailyReward) || Shown(menu.superBonus)) {
        TapMenu(bot, menu,
                ActionButton(bot.GetWorld(), Shown(menu.dailyReward) ? "OnClickClaim" : "CloseSuperBonus"),
                frame);
        return true;
    }
    const bool campaign = _campaign.levelsWanted > 0;
    if (campaign && _visit.menu.Get() == &menu && Shop(bot, menu, frame)) {
        return true;
    }
    if (campaign && static_cast<int>(_campaign.levels.size()) >= _campaign.levelsWanted) {
        _campaign.finished = true;
        return true;
    }
    // Tapped again after a while if nothing came of it (an advertisement first, say).
    if (TapMenu(bot, menu, ActionButton(bot.GetWorld(), "PlayGame"), frame)) {
        _visit.playTapped = true;
    }
    return true;
}

bool MenuBot::TapMenu(HeroBot& bot, MenuManager& menu, engine::Button* button, int frame) {
    if (!bot.TapButton(button)) {
        return false;
    }
    _visit.shownAtTap = WhatTheMenuShows(menu);
    _visit.tappedAt = frame;
    _nextMenuTap = frame + MenuTapFrames;
    return true;
}

bool MenuBot::ShopWeapon(HeroBot& bot, MenuManager& menu, int frame) {
    const engine::World& world = bot.GetWorld();
    const WeaponPanel* shop = menu.WeaponShop();
    const int weapon = _visit.weaponDone ? -1 : WeaponWorthBuying(menu);
    if (weapon < 0 || shop == nullptr) {
        _visit.weaponDone = true;
        // Out of the shop again before Play.
        return Shown(menu.weaponPanel) &&
               TapAgainLater(bot, menu, ActionButton(world, "OpenCloseWeaponPanel"), frame);
    }
    if (!Shown(menu.weaponPanel)) {
        return TapAgainLater(bot, menu, ActionButton(world, "OpenCloseWeaponPanel"), frame);
    }
    if (shop->indexWeaponSelecting != weapon) {
        return TapAgainLater(bot, menu, ActionButton(world, "OnClickWeapon", weapon), frame);
    }
    if (TapMenu(bot, menu, ActionButton(world, "OnClickBtBuyCoin"), frame)) {
        _visit.pending =
            CampaignPurchase{"weapon " + Config::WeaponNames[static_cast<size_t>(weapon)].substr(1) +
                                 " for " + menu._playerControl.Get()->_name,
                             shop->_priceCoin[static_cast<size_t>(weapon)]};
        _visit.balanceAtTap = menu._orangeCount;
        _visit.weaponDone = true;
    }
    return true;
}

namespace {

// Taps on the skill panel in one visit before the bot gives up on it (a tutorial in the way, say).
constexpr int MostSkillTaps = 12;

// The saved loadout's first owned skill out of the bar and the bar's first free place, or -1s.
std::pair<int, int> SkillToEquip(int heroId) {
    const auto loadout = ParseSkillLoadout(engine::PlayerPrefs::GetString(SkillLoadoutKey(heroId)));
    if (!loadout || !SkillLoadoutFault(*loadout, heroId).empty()) {
        return {-1, -1};
    }
    int owned = -1;
    std::vector<bool> taken(SkillBarPlaces, false);
    const auto& entries = loadout->listSkillStates;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].state == 0 && owned < 0) {
            owned = static_cast<int>(i);
        }
        if (entries[i].state == 1 && entries[i].position >= 0 && entries[i].position < SkillBarPlaces) {
            taken[static_cast<size_t>(entries[i].position)] = true;
        }
    }
    const auto free = std::find(taken.begin(), taken.end(), false);
    return {owned, free == taken.end() ? -1 : static_cast<int>(free - taken.begin())};
}

engine::Button* ButtonOn(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* o = object.Get();
    return o != nullptr && o->ActiveInHierarchy() ? o->GetComponent<engine::Button>() : nullptr;
}

} // namespace

bool MenuBot::ShopSkill(HeroBot& bot, MenuManager& menu, int frame) {
    const engine::World& world = bot.GetWorld();
    SkillPanel* shop = menu.SkillShop();
    SkillSettings* loadout = shop != nullptr ? shop->skillSettings.Get() : nullptr;
    const PlayerControl* hero = menu._playerControl.Get();
    const bool open = shop != nullptr && shop->gameObject().ActiveInHierarchy();
    const SkillPlayerSettings* settings = shop != nullptr ? shop->Shown() : nullptr;
    const int bought = shop != nullptr ? shop->Bought() : 0;
    const bool forSale = settings != nullptr && bought < settings->SoldCount();
    const int price = forSale ? settings->priceSkill[static_cast<size_t>(bought)] : 0;
    const bool buy = forSale && price >= SkillPanel::FirstVideoPrice && price <= menu._orangeCount;
    const auto [owned, place] = hero != nullptr ? SkillToEquip(hero->_id) : std::pair<int, int>{-1, -1};
    const bool equip = owned >= 0 && place >= 0;
    if (_visit.skillDone || loadout == nullptr || hero == nullptr || (!buy && !equip) ||
        _visit.skillTaps >= MostSkillTaps) {
        _visit.skillDone = true;
        // Out of the panel again before Play.
        return open && TapAgainLater(bot, menu, ActionButton(world, "OpenCloseSkillPanel"), frame);
    }
    ++_visit.skillTaps;
    if (!open) {
        return TapAgainLater(bot, menu, ActionButton(world, "OpenCloseSkillPanel"), frame);
    }
    if (buy) {
        if (ButtonOn(shop->btBuy) == nullptr) {
            // The next skill chosen in the row shows its buy button.
            const size_t next = static_cast<size_t>(bought);
            return TapAgainLater(bot, menu,
                                 next < shop->skillsImageBG.size()
                                     ? ButtonOn(&shop->skillsImageBG[next]->gameObject())
                                     : nullptr,
                                 frame);
        }
        (void)Buy(bot, menu, ButtonOn(shop->btBuy),
                  "skill " + settings->Name(static_cast<size_t>(bought) + FirstSoldSkill) + " for " +
                      hero->_name,
                  price, frame);
        return true;
    }
    // A place first, then the owned skill goes into it.
    if (!loadout->isSelecting) {
        return TapAgainLater(bot, menu, ButtonOn(loadout->iconSkillUsing[static_cast<size_t>(place)]), frame);
    }
    return TapAgainLater(bot, menu,
                         ButtonOn(&loadout->imageSkillBG[static_cast<size_t>(owned)]->gameObject()), frame);
}

bool MenuBot::TapAgainLater(HeroBot& bot, MenuManager& menu, engine::Button* button, int frame) {
    // A button not there to be tapped yet (a screen still fading in) is tried again later.
    (void)TapMenu(bot, menu, button, frame);
    return true;
}

bool MenuBot::Buy(HeroBot& bot, MenuManager& menu, engine::Button* button, std::string what, int price,
                  int frame) {
    if (!TapMenu(bot, menu, button, frame)) {
        return false;
    }
    _visit.pending = CampaignPurchase{std::move(what), price};
    _visit.balanceAtTap = menu._orangeCount;
    return true;
}

bool MenuBot::ShopUpgrade(HeroBot& bot, MenuManager& menu, int frame) {
    const engine::World& world = bot.GetWorld();
    if (_visit.upgradeDone) {
        return false;
    }
    const auto offers = menu.UpgradeOffers();
    size_t cheapest = 0;
    for (size_t i = 1; i < offers.size(); ++i) {
        if (offers[i].second < offers[cheapest].second) {
            cheapest = i;
        }
    }
    if (offers.empty() || offers[cheapest].second > menu._orangeCount) {
        _visit.upgradeDone = true;
        return false;
    }
    if (!Shown(menu.upgradePanel)) {
        return TapAgainLater(bot, menu, ActionButton(world, "OpenCloseUpgradePanel"), frame);
    }
    const std::string step = std::to_string(DataFunctions::GetIntData(offers[cheapest].first) + 1);
    _visit.upgradeDone =
        Buy(bot, menu, ActionButton(world, UpgradeActions[cheapest]),
            menu._playerControl.Get()->_name + " " + std::string(StatNames[cheapest]) + " " + step,
            offers[cheapest].second, frame);
    return true;
}

bool MenuBot::Shop(HeroBot& bot, MenuManager& menu, int frame) {
    const engine::World& world = bot.GetWorld();
    // A purchase counts once it is paid; one that came to nothing is forgotten.
    if (_visit.pending) {
        if (menu._orangeCount == _visit.balanceAtTap - _visit.pending->price && !_campaign.levels.empty()) {
            _campaign.levels.back().bought.push_back(*_visit.pending);
        }
        _visit.pending.reset();
    }
    const auto tap = [&](engine::Button* button) { return TapAgainLater(bot, menu, button, frame); };
    if (Shown(menu.popupFreeCoins)) {
        return tap(ActionButton(world, "CloseFreeCoin"));
    }
    // The next hero in line, as soon as the balance pays for him.
    if (!_visit.unlockTried) {
        for (int i = 0; i < menu.HeroCount(); ++i) {
            const PlayerControl* hero = menu.Hero(i);
            if (Unlocked(*hero)) {
                continue;
            }
            if (hero->_price > menu._orangeCount) {
                break;
            }
            if (menu._playerControl.Get() != hero) {
                return tap(ActionButton(world, "SelectChar", 1));
            }
            _visit.unlockTried = Buy(bot, menu, ActionButton(world, "UnlockCharacter"),
                                     "unlock " + hero->_name, hero->_price, frame);
            return true;
        }
        _visit.unlockTried = true;
    }
    // Back to a hero who can play.
    if (!menu.ShownHeroUnlocked()) {
        return tap(ActionButton(world, "SelectChar", 1));
    }
    // Then the cheapest step of the shown hero.
    if (ShopUpgrade(bot, menu, frame)) {
        return true;
    }
    if (Shown(menu.upgradePanel)) {
        return tap(ActionButton(world, "OpenCloseUpgradePanel"));
    }
    // Then the next skill, bought and put into the bar.
    if (ShopSkill(bot, menu, frame)) {
        return true;
    }
    // Then a first weapon, when it is the best buy left.
    if (ShopWeapon(bot, menu, frame)) {
        return true;
    }
    if (menu._level < menu._lastLevel) {
        return tap(ActionButton(world, "SelectLevel", 1));
    }
    return false;
}

} // namespace game
