// What the hero side of the menu sells: browsing, unlocking a hero by oranges or videos, the four
// stat upgrades and upgrade-all, and the start of the skill tutorial.
#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"
#include "game/menu/tutorial_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

namespace {

// The skill loadout's entry of the first skill the shop sells; state -1 is not bought yet.
constexpr size_t FirstPurchasableSkill = 3;
constexpr int SkillLocked = -1;

} // namespace

void MenuManager::SelectChar(int i) {
    engine::Ref<MenuManager> self = this;
    menu_shared::Interstitial(PositionAds::menu_choose_character, [self, i] {
        MenuManager* menu = self.Get();
        if (menu == nullptr || menu->_chs.empty() || menu->_playing) {
            return;
        }
        menu->PlaySfx("CharSelect");
        const int count = menu->HeroCount();
        menu->_characterInd = ((menu->_characterInd + i) % count + count) % count;
        menu->ChangeCharacter();
        menu->LogHeroEvent("Select_Hero");
    });
}

bool MenuManager::UpgradePlayer(const std::string& key, int value, int price) {
    // Two taps in one frame both pass the check before the advertisement: the second pays only if
    // the balance still covers it.
    if (_playerControl.Get() == nullptr || price < 0 || price > _orangeCount ||
        value > Config::MaximumUpgradeSteps) {
        return false;
    }
    SetOrangeCount(-price);
    DataFunctions::SaveData(key, value);
    _playerControl.Get()->SetValues();
    FillUpgradeUI();
    CheckUpgradeCounts();
    LogHeroEvent("Upgrade_Hero");
    return true;
}

namespace {

// One stat's upgrade button: the price is checked at the tap and again when it is paid.
void UpgradeStat(MenuManager& menu, size_t stat) {
    const auto offers = menu.UpgradeOffers();
    if (stat >= offers.size() || !menu.ShownHeroUnlocked() || menu.NotEnoughOranges(offers[stat].second)) {
        return;
    }
    engine::Ref<MenuManager> self = &menu;
    menu_shared::Interstitial(PositionAds::menu_upgrade, [self, stat] {
        MenuManager* m = self.Get();
        if (m == nullptr) {
            return;
        }
        const auto now = m->UpgradeOffers();
        if (stat < now.size()) {
            (void)m->UpgradePlayer(now[stat].first, menu_shared::UpgradeSteps(now[stat].first) + 1,
                                   now[stat].second);
        }
    });
}

} // namespace

void MenuManager::UpgradeHealth() {
    UpgradeStat(*this, 0);
}

void MenuManager::UpgradeWeaponTecnique() {
    UpgradeStat(*this, 1);
}

void MenuManager::UpgradePunchPower() {
    UpgradeStat(*this, 2);
}

void MenuManager::UpgradeKickPower() {
    UpgradeStat(*this, 3);
}

void MenuManager::UpgradeAll() {
    if (!ShownHeroUnlocked() || NotEnoughOranges(UpgradeAllPrice())) {
        return;
    }
    engine::Ref<MenuManager> self = this;
    menu_shared::Interstitial(PositionAds::menu_upgrade, [self] {
        MenuManager* menu = self.Get();
        // All four or none: a balance spent meanwhile buys nothing.
        if (menu == nullptr || menu->UpgradeAllPrice() > menu->_orangeCount) {
            return;
        }
        for (const auto& [key, price] : menu->UpgradeOffers()) {
            (void)menu->UpgradePlayer(key, menu_shared::UpgradeSteps(key) + 1, price);
        }
    });
}

void MenuManager::UnlockCharacter() {
    const PlayerControl* hero = _playerControl.Get();
    if (hero == nullptr || ShownHeroUnlocked() || NotEnoughOranges(hero->_price)) {
        return;
    }
    engine::Ref<MenuManager> self = this;
    engine::Ref<PlayerControl> shown = _playerControl;
    menu_shared::Interstitial(PositionAds::menu_button_play, [self, shown] {
        MenuManager* menu = self.Get();
        const PlayerControl* h = shown.Get();
        // The hero browsed away from, bought already, or no longer affordable: nothing is sold.
        if (menu == nullptr || h == nullptr || menu->_playerControl.Get() != h || menu->ShownHeroUnlocked() ||
            h->_price > menu->_orangeCount) {
            return;
        }
        menu->SetOrangeCount(-std::max(h->_price, 0));
        DataFunctions::SaveData(DataKeys::Character(h->_id), 1);
        menu->ShowHeroUnlocked();
        menu->LogHeroEvent("Unlock_Hero_By_Coins");
    });
}

void MenuManager::VideoUnlockCharacter() {
    const PlayerControl* hero = _playerControl.Get();
    if (hero == nullptr || ShownHeroUnlocked()) {
        return;
    }
    engine::Ref<MenuManager> self = this;
    engine::Ref<PlayerControl> shown = _playerControl;
    const int id = hero->_id;
    menu_shared::RewardedVideo(
        [self, shown, id] {
            MenuManager* menu = self.Get();
            const int target = menu != nullptr ? menu->VideoTarget(id) : 1;
            // Counted for the hero the video was for, even if the player browsed on meanwhile.
            const std::string key = DataKeys::CountVideoP(id);
            const int watched = std::clamp(engine::PlayerPrefs::GetInt(key), 0, target) + 1;
            engine::PlayerPrefs::SetInt(key, watched);
            if (menu == nullptr || menu->_playerControl.Get() != shown.Get()) {
                if (watched >= target) {
                    DataFunctions::SaveData(DataKeys::Character(id), 1);
                }
                return;
            }
            menu->SetVideoCountTexts(watched, target);
            if (watched >= target) {
                DataFunctions::SaveData(DataKeys::Character(id), 1);
                menu->ShowHeroUnlocked();
            }
        },
        "Unlock_Hero_" + std::to_string(id) + "By_Video");
}

void MenuManager::CheckSkillActive() {
    const PlayerControl* hero = _playerControl.Get();
    if (hero == nullptr ||
        std::find(_skillHeroes.begin(), _skillHeroes.end(), hero->_id) == _skillHeroes.end()) {
        return;
    }
    const nlohmann::json loadout = nlohmann::json::parse(
        engine::PlayerPrefs::GetString(DataKeys::SkillSettingsPlayer(hero->_id)), nullptr, false);
    // A saved loadout that is not one (edited by hand) starts no tutorial.
    if (!loadout.is_object() || !loadout.contains("listSkillStates") ||
        !loadout["listSkillStates"].is_array()) {
        return;
    }
    const nlohmann::json& states = loadout["listSkillStates"];
    if (states.size() <= FirstPurchasableSkill || !states[FirstPurchasableSkill].is_object()) {
        return;
    }
    const nlohmann::json& state = states[FirstPurchasableSkill];
    const bool locked = state.contains("state") && state["state"].is_number_integer() &&
                        state["state"].get<int>() == SkillLocked;
    if (locked && _orangeCount >= SkillTutorialOranges) {
        isTutorialSkill = true;
        menu_shared::SetActive(_tutorialController, true);
        if (TutorialController* tutorial = SkillTutorial()) {
            tutorial->ActiveTutorial();
        }
    }
}

} // namespace game
