// The menu's offers at its start: the daily reward's calendar and the super bonus.
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/platform/local_clock.h"
#include "game/menu/daily_reward_control.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"
#include "game/menu/super_bonus_control.h"
#include "game/menu/weapon_panel.h"

namespace game {

namespace {

// The super bonus comes when the counter meets a draw from [FirstDraw, LastDraw).
constexpr int FirstDraw = 2;
constexpr int LastDraw = 5;
// The comparison in CheckSuperBonus is strict, so level 5 is the first at which the offer can
// come.
constexpr int SuperBonusFromLevel = 4;

// Gives null both when the reference is empty and when its object has no T, so one null check in
// the caller covers a scene without the panel.
template <typename T> T* ComponentOn(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o != nullptr ? o->GetComponent<T>() : nullptr;
}

} // namespace

DailyRewardControl* MenuManager::DailyReward() const {
    return ComponentOn<DailyRewardControl>(dailyReward);
}

SuperBonusControl* MenuManager::SuperBonus() const {
    return ComponentOn<SuperBonusControl>(superBonus);
}

// The shop is attached on each call, while the calendar and the bonus window take this menu only
// if they have none yet, so a link already set on them survives.
void MenuManager::AttachPanels() {
    if (WeaponPanel* shop = WeaponShop()) {
        shop->Attach(*this);
    }
    if (DailyRewardControl* calendar = DailyReward();
        calendar != nullptr && calendar->_menuManager.Get() == nullptr) {
        calendar->_menuManager = this;
    }
    if (SuperBonusControl* bonus = SuperBonus(); bonus != nullptr && bonus->_menuManager.Get() == nullptr) {
        bonus->_menuManager = this;
    }
}

void MenuManager::CheckDailyReward() {
    DailyRewardControl* calendar = DailyReward();
    if (calendar == nullptr) {
        return;
    }
    // Only the day of the month on the local clock decides the offer; a negative result means
    // there is nothing to show, while 0 is a valid day.
    const int day = DailyRewardControl::DayToOffer(engine::LocalClock::Current().Now().DayOfMonth());
    if (day >= 0) {
        menu_shared::SetActive(dailyReward, true);
        calendar->OnInit(day);
    }
}

void MenuManager::CheckSuperBonus() {
    countSuperBonus += 1;
    if (_level > SuperBonusFromLevel &&
        countSuperBonus == engine::Random::Global().Range(FirstDraw, LastDraw)) {
        countSuperBonus = 0;
        if (SuperBonusControl* bonus = SuperBonus()) {
            bonus->Init();
        }
    }
}

} // namespace game
