/*
 * Decides from the stored date and day index whether a daily reward is due, shows the calendar for
 * that day and pays the reward out. DayToOffer works on the saved keys alone; OnInit then sets the
 * tiles and buttons for one offer. The claim, video and close paths each wait for an advertisement
 * callback and meet in Claimed, which lets one of them through per OnInit. OnClaim pays by
 * valueDay, then advances and saves it, so whatever depends on the claimed day has to run before
 * that step.
 */
#include "game/menu/daily_reward_control.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/control/player_control.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/data/weapon_flags.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"
#include "game/menu/weapon_panel.h"

namespace game {

namespace {

// Anchored positions in the panel: a lone claim button sits at x 0, a pair at 200 to either side,
// all at the same height.
const engine::Vec2 ClaimAlone{0, -328.5f};
const engine::Vec2 ClaimLeft{-200, -328.5f};
const engine::Vec2 VideoRight{200, -328.5f};

void Place(const engine::Ref<engine::GameObject>& object, const engine::Vec2& at) {
    if (engine::GameObject* o = object.Get()) {
        if (auto* rect = o->GetComponent<engine::RectTransform>()) {
            rect->SetAnchoredPosition(at);
        }
    }
}

} // namespace

int DailyRewardControl::DayToOffer(int today) {
    using engine::PlayerPrefs;
    // Presence is tested apart from the values, because a missing key means a first run or no
    // claim yet, while a bad value means a reset.
    const bool hasDate = PlayerPrefs::HasKey(DataKeys::DateTime);
    const bool hasDay = PlayerPrefs::HasKey(DataKeys::Day);
    const int saved = PlayerPrefs::GetInt(DataKeys::DateTime);
    const int day = PlayerPrefs::GetInt(DataKeys::Day);
    // A stored day of 7 (Days) is still in range: it is what the last claim leaves behind. A day
    // of 8 or a date of 32 resets the calendar.
    if (hasDate && (saved < 1 || saved > 31 || (hasDay && (day < 0 || day > Days)))) {
        engine::Log::Line("daily reward: \"datetime\" " + std::to_string(saved) + " and \"day\" " +
                          std::to_string(day) + " are out of range; the calendar starts over");
        PlayerPrefs::DeleteKey(DataKeys::Day);
        PlayerPrefs::SetInt(DataKeys::DateTime, today);
        return -1;
    }
    // The first check only records the date and offers nothing; the first reward comes with a
    // later check.
    if (!hasDate) {
        PlayerPrefs::SetInt(DataKeys::DateTime, today);
        return -1;
    }
    // The "day" key is first written by a claim, so until then this offers day 0 whatever the
    // saved date is, even today's.
    if (!hasDay) {
        PlayerPrefs::SetInt(DataKeys::DateTime, today);
        return 0;
    }
    // Only the day of the month counts: the same number in a later month is the same day.
    if (saved != today && day <= LastDay) {
        // The date is stored on offering, not on claiming. With 14 saved, day 2 and today 15, this
        // returns 2, and a second check on the 15th returns -1.
        PlayerPrefs::SetInt(DataKeys::DateTime, today);
        return day;
    }
    return -1;
}

void DailyRewardControl::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_menuManager", _menuManager);
    visitor.Field("listItemBG", listItemBG);
    visitor.Field("bgYellow", bgYellow);
    visitor.Field("bgGray", bgGray);
    visitor.Field("bgBlue", bgBlue);
    visitor.Field("bgDay7", bgDay7);
    visitor.Field("btClaim", btClaim);
    visitor.Field("btClaimx3", btClaimx3);
    visitor.Field("valueReward", valueReward);
    visitor.Field("listChecked", listChecked);
    visitor.Field("valueDay", valueDay);
    visitor.Field("coinsEffect", coinsEffect);
    visitor.Field("targetCoin", targetCoin);
    // The amounts are indexed by day, so the list needs entries for the gun and hero days too,
    // though those are never paid out. Checked on reading only.
    if (visitor.IsReading() && valueReward.size() < static_cast<size_t>(Days)) {
        visitor.Reject("valueReward", "needs an amount for each of the " + std::to_string(Days) + " days");
    }
}

void DailyRewardControl::SetTile(int i, const engine::Color& look, bool ticked) {
    if (i < 0 || static_cast<size_t>(i) >= listItemBG.size()) {
        return;
    }
    // The tile and its tick are looked up separately, so a list that is short or has an unset
    // entry loses just that part of the look.
    if (engine::Image* tile = listItemBG[static_cast<size_t>(i)].Get()) {
        tile->SetColor(look);
    }
    if (static_cast<size_t>(i) < listChecked.size()) {
        menu_shared::SetActive(listChecked[static_cast<size_t>(i)], ticked);
    }
}

void DailyRewardControl::PlaceClaimButtons(bool withVideo) {
    menu_shared::SetActive(btClaim, true);
    menu_shared::SetActive(btClaimx3, withVideo);
    Place(btClaim, withVideo ? ClaimLeft : ClaimAlone);
    if (withVideo) {
        Place(btClaimx3, VideoRight);
    }
}

void DailyRewardControl::OnInit(int day) {
    // A new offer reopens the claim: resetting _claimed here is what lets Claimed run again.
    valueDay = day;
    _claimed = false;
    // For day 2, tiles 0 and 1 turn gray and ticked, tile 2 yellow, and tiles 3 to 5 blue. The
    // last tile is set apart because it keeps its own colour even when it is the one on offer.
    for (int i = 0; i < LastDay; ++i) {
        SetTile(i, i < day ? bgGray : (i == day ? bgYellow : bgBlue), i < day);
    }
    SetTile(LastDay, bgDay7, false);
    // The fourth and the seventh rewards are not tripled: no video for them.
    PlaceClaimButtons(day != GunDay && day != LastDay);
}

void DailyRewardControl::OnClickClaim() {
    ClaimAfterInterstitial(false);
}

void DailyRewardControl::OnClose() {
    ClaimAfterInterstitial(true);
}

void DailyRewardControl::ClaimAfterInterstitial(bool closeAtOnce) {
    // The callback may run after the calendar is gone, so it holds a reference to look up again
    // rather than a bare this.
    engine::Ref<DailyRewardControl> self = this;
    menu_shared::Interstitial(PositionAds::menu_daily_reward, [self, closeAtOnce] {
        if (DailyRewardControl* calendar = self.Get()) {
            calendar->Claimed(closeAtOnce);
        }
    });
}

void DailyRewardControl::OnClickVideo() {
    engine::Ref<DailyRewardControl> self = this;
    menu_shared::RewardedVideo(
        [self] {
            if (DailyRewardControl* calendar = self.Get()) {
                calendar->Claimed(false);
            }
        },
        "x3_daily_reward");
}

void DailyRewardControl::Claimed(bool closeAtOnce) {
    // Claim, video and close can all have a callback pending. The first to arrive pays and also
    // decides whether the calendar hides at once or after CloseDelay.
    if (_claimed) {
        return;
    }
    _claimed = true;
    if (MenuManager* menu = _menuManager.Get()) {
        menu->PlaySfx("CharSelect");
    }
    OnClaim();
    if (closeAtOnce) {
        gameObject().SetActive(false);
    } else {
        StartSequence(WaitToClose());
    }
}

engine::Sequence DailyRewardControl::WaitToClose() {
    co_await engine::WaitForSeconds{CloseDelay};
    gameObject().SetActive(false);
}

void DailyRewardControl::OnClaim() {
    menu_shared::SetActive(btClaim, false);
    menu_shared::SetActive(btClaimx3, false);
    MenuManager* menu = _menuManager.Get();
    if (valueDay == LastDay) {
        // The unlock is saved whether or not there is a menu to show it; the loop below turns the
        // hero's id into the line-up position that _characterInd holds.
        DataFunctions::SaveData(DataKeys::Character(SeventhDayHero), 1);
        // The menu switches to him wherever he stands in the line-up.
        for (int i = 0; menu != nullptr && i < menu->HeroCount(); ++i) {
            if (menu->Hero(i)->_id == SeventhDayHero) {
                menu->_characterInd = i;
                menu->ChangeCharacter();
            }
        }
    } else if (valueDay == GunDay) {
        // The gun goes to the hero the menu holds at the moment of the claim, not when the
        // calendar opened.
        const PlayerControl* hero = menu != nullptr ? menu->_playerControl.Get() : nullptr;
        if (hero != nullptr) {
            WeaponFlags::Store(DataKeys::DataWeaponPlayer(hero->_id), WeaponPanel::DailyRewardWeapon, '1');
        }
    } else if (menu != nullptr && valueDay >= 0 && static_cast<size_t>(valueDay) < valueReward.size()) {
        // The factor of 3 applies on every path, so an amount of 50 passes 150 to the menu.
        menu->SetOrangeCount(3 * valueReward[static_cast<size_t>(valueDay)], CountSeconds);
        PlayEffectCoins();
    }
    // After the last reward this stores 7, which is above LastDay, so DayToOffer has nothing more
    // to offer.
    valueDay += 1;
    engine::PlayerPrefs::SetInt(DataKeys::Day, valueDay);
    if (valueDay < LastDay) {
        for (int i = 0; i < Days; ++i) {
            SetTile(i, i < valueDay ? bgGray : (i == valueDay ? bgYellow : bgBlue), i < valueDay);
        }
    } else if (valueDay == LastDay) {
        SetTile(LastDay, bgDay7, true);
    }
}

void DailyRewardControl::PlayEffectCoins() {
    const size_t tile = static_cast<size_t>(valueDay);
    // The coins start from the claimed tile, so this has to run while valueDay still names it;
    // without a tile no coin flies.
    const engine::Image* from = tile < listItemBG.size() ? listItemBG[tile].Get() : nullptr;
    for (size_t i = 0; i < coinsEffect.size() && from != nullptr; ++i) {
        if (engine::GameObject* coin = coinsEffect[i].Get()) {
            menu_shared::PlaceCoinAt(*coin, from->gameObject());
            OneCoinEffect(static_cast<int>(i));
        }
    }
}

void DailyRewardControl::OneCoinEffect(int i) {
    if (i < 0 || static_cast<size_t>(i) >= coinsEffect.size()) {
        return;
    }
    // The callback needs just the menu for its sound, so it does not depend on the calendar still
    // existing.
    engine::Ref<MenuManager> menu = _menuManager;
    menu_shared::FlyCoin(coinsEffect[static_cast<size_t>(i)], targetCoin, [menu] {
        if (MenuManager* m = menu.Get()) {
            m->PlaySfx("ButtonStart");
        }
    });
}

} // namespace game
