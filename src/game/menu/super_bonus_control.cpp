/*
 * Picks one weapon whose price is just out of reach and offers a rewarded video for it. Init reads
 * the shown hero's weapon flags and the menu's balance, fills in the window and activates it.
 * OnClickBuy starts the video, and its callback updates the menu and closes the window. _offered
 * holds the chosen index between the two.
 */
#include "game/menu/super_bonus_control.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/control/player_control.h"
#include "game/data/data_keys.h"
#include "game/data/weapon_flags.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"

namespace game {

void SuperBonusControl::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_menuManager", _menuManager);
    visitor.Field("priceTxt", priceTxt);
    visitor.Field("priceOld", priceOld);
    visitor.Field("listPrice", listPrice);
    visitor.Field("weaponImage", weaponImage);
    visitor.Field("_listImageWeapon", _listImageWeapon);
    visitor.Field("dataWeapon", dataWeapon);
}

void SuperBonusControl::Init() {
    // Cleared before the early returns, so a failed search can't leave the previous offer in
    // Offered().
    _offered = -1;
    const MenuManager* menu = _menuManager.Get();
    const PlayerControl* hero = menu != nullptr ? menu->_playerControl.Get() : nullptr;
    if (hero == nullptr) {
        return;
    }
    // A hero who never opened the shop has no string and gets no offer.
    dataWeapon = WeaponFlags::Peek(DataKeys::DataWeaponPlayer(hero->_id));
    const int balance = menu->_orangeCount;
    // The flags and the prices share one index; the shorter of the two ends the search.
    for (size_t i = 0; i < dataWeapon.size() && i < listPrice.size(); ++i) {
        const int price = listPrice[i];
        // With a price of 100, balances 51 to 99 qualify: 100 is enough to buy and 50 is only
        // half. Halving as a double keeps odd prices exact, so 101 needs more than 50.5.
        if (dataWeapon[i] != '0' || balance >= price || static_cast<double>(price) * 0.5 >= balance) {
            continue;
        }
        _offered = static_cast<int>(i);
        if (engine::Image* image = weaponImage.Get(); image != nullptr && i < _listImageWeapon.size()) {
            image->SetColor(_listImageWeapon[i]);
        }
        if (engine::Text* text = priceOld.Get()) {
            text->SetText(std::to_string(price));
        }
        if (engine::Text* text = priceTxt.Get()) {
            text->SetText(std::to_string(balance));
        }
        gameObject().SetActive(true);
        return;
    }
}

void SuperBonusControl::OnClickBuy() {
    engine::Ref<SuperBonusControl> self = this;
    menu_shared::RewardedVideo(
        [self] {
            // The callback runs later than the click, so the component, the menu and the window
            // are checked again; a window closed by then changes nothing.
            SuperBonusControl* bonus = self.Get();
            MenuManager* menu = bonus != nullptr ? bonus->_menuManager.Get() : nullptr;
            if (menu == nullptr || !bonus->gameObject().ActiveSelf()) {
                return;
            }
            menu->SetOrangeCount(menu->_orangeCount);
            menu->ChangeCharacter();
            bonus->_offered = -1;
            bonus->gameObject().SetActive(false);
        },
        "Super_Bonus");
}

} // namespace game
