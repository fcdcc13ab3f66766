// The menu's difficulty switch, level picker, orange balance, free coins and credits.
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/platform/url_opener.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/data/global_variables.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"

#include <algorithm>

namespace game {

// Steps past either end wrap to the opposite end, not by remainder: with three difficulties, +1
// from 2 gives 3, which becomes 0, and -1 from 0 gives 2. The choice is saved before the level
// data that depends on it is refreshed.
void MenuManager::ChangeDifficulty(int i) {
    const int count = static_cast<int>(Config::Diffuculties.size());
    _diffuculty += i;
    if (_diffuculty < 0) {
        _diffuculty = count - 1;
    } else if (_diffuculty >= count) {
        _diffuculty = 0;
    }
    DataFunctions::SaveData(Config::PP_Diffuculty, _diffuculty);
    PlaySfx("CharSelect");
    SetLevelInfoForDiffuculty();
}

void MenuManager::SetLevelInfoForDiffuculty() {
    // Runs before the index picks a name, because that lookup has no bounds check of its own. The
    // colour list is checked separately, since it may be shorter than the list of names.
    _diffuculty = DataKeys::ValidDifficulty(_diffuculty);
    if (engine::Text* text = _diffucultyText.Get()) {
        text->SetText(Config::Diffuculties[static_cast<size_t>(_diffuculty)]);
        if (static_cast<size_t>(_diffuculty) < _diffucultyColors.size()) {
            text->SetColor(_diffucultyColors[static_cast<size_t>(_diffuculty)]);
        }
    }
    _tutorialIndex = DataFunctions::GetIntData(Config::PP_Tutorial_Index);
    // Never played on this difficulty reads as level 1; a count edited past the last level as the last.
    const int opened = DataFunctions::GetIntData(DataKeys::CityLevel(_diffuculty));
    // The picker jumps to the highest opened level of this difficulty instead of keeping the level
    // chosen before. A stored 0 gives 1 for both fields.
    _lastLevel = _level = std::clamp(opened, 1, LastLevel);
    ChangeLevel();
}

void MenuManager::SelectLevel(int i) {
    PlaySfx("CharSelect");
    // The inner max keeps the upper bound from falling below 1, which std::clamp requires. On
    // level 4 with 5 opened, a step of +3 stops at 5.
    _level = std::clamp(_level + i, 1, std::max(_lastLevel, 1));
    ChangeLevel();
}

void MenuManager::ChangeLevel() {
    SetLevelButtons();
    if (engine::Text* text = _levelText.Get()) {
        text->SetText("Level " + std::to_string(_level));
    }
    // During the tutorial the shared level is 0, while the label and the buttons still follow
    // _level.
    GlobalVariables::_level = GlobalVariables::_tutorial ? 0 : _level;
}

void MenuManager::SetLevelButtons() {
    if (engine::Button* previous = _prewLevelBtn.Get()) {
        previous->SetInteractable(_level > 1);
    }
    if (engine::Button* next = _nextLevelBtn.Get()) {
        next->SetInteractable(_level < _lastLevel);
    }
}

void MenuManager::UpdateOrangeCountText() {
    if (engine::Text* text = _orangeCountText.Get()) {
        text->SetText(std::to_string(_shownOranges));
    }
}

// `count` is a change to the balance, not a new total, so purchases pass a negative number.
void MenuManager::SetOrangeCount(int count, float seconds) {
    // Added in 64 bits so that the sum cannot overflow before it is clamped. A balance of 50 with
    // a change of -80 ends at 0.
    _orangeCount = menu_shared::ClampOranges(static_cast<int64_t>(_orangeCount) + count);
    // Saved at once: closing the app during the count still finds the new balance.
    DataFunctions::SaveData(Config::PP_Orange_Count, _orangeCount);
    engine::Text* text = _orangeCountText.Get();
    if (text != nullptr) {
        // A count still running would go on writing _shownOranges next to the new one. The new
        // count starts from the number on display: if a rise from 100 to 300 is interrupted at 180
        // by -50, the label runs from 180 to 250.
        engine::Tweens::Kill(text);
        engine::Ref<MenuManager> self = this;
        engine::Tweens::Value(text, _shownOranges, _orangeCount, seconds, [self](int shown) {
            if (MenuManager* menu = self.Get()) {
                menu->_shownOranges = shown;
                menu->UpdateOrangeCountText();
            }
        });
    } else {
        // With no label there is nothing to animate, so the shown number catches up at once.
        _shownOranges = _orangeCount;
    }
    PlaySfx("ButtonStart");
}

// True means the purchase must stop, and the free coins popup has then already been opened. A
// balance equal to the price is enough.
bool MenuManager::NotEnoughOranges(int price) {
    if (_orangeCount >= price) {
        return false;
    }
    menu_shared::SetActive(popupFreeCoins, true);
    return true;
}

void MenuManager::OpenPopupFreeCoin() {
    // The callback holds the popup itself, so it does not depend on the menu still existing when
    // the advertisement ends.
    engine::Ref<engine::GameObject> popup = popupFreeCoins;
    menu_shared::Interstitial(PositionAds::menu_open_freecoins,
                              [popup] { menu_shared::SetActive(popup, true); });
}

void MenuManager::WatchVideoFreeCoin() {
    engine::Ref<MenuManager> self = this;
    menu_shared::RewardedVideo(
        [self] {
            if (MenuManager* menu = self.Get()) {
                // The payment waits inside the sequence while the popup closes and the coins start
                // flying in this same callback.
                menu->StartSequence(menu->SetOrangeDelay());
                menu_shared::SetActive(menu->popupFreeCoins, false);
                menu->PlayEffectCoins();
            }
        },
        "Video_Free_Coin");
}

engine::Sequence MenuManager::SetOrangeDelay() {
    // Nothing is added or saved until this wait ends; SetOrangeCount then does both.
    co_await engine::WaitForSeconds{FreeCoinsDelay};
    SetOrangeCount(FreeCoinsAmount);
}

void MenuManager::PlayEffectCoins() {
    for (size_t i = 0; i < coinsEffect.size(); ++i) {
        if (engine::GameObject* coin = coinsEffect[i].Get();
            coin != nullptr && buttonVideo.Get() != nullptr) {
            // FlyCoin starts from wherever the coin shows, and an earlier flight leaves it at the
            // target, so each coin is put back on the video button first.
            menu_shared::PlaceCoinAt(*coin, *buttonVideo.Get());
            OneCoinEffect(static_cast<int>(i));
        }
    }
}

void MenuManager::OneCoinEffect(int i) {
    if (i < 0 || static_cast<size_t>(i) >= coinsEffect.size()) {
        return;
    }
    engine::Ref<MenuManager> self = this;
    menu_shared::FlyCoin(coinsEffect[static_cast<size_t>(i)], targetCoin, [self] {
        if (MenuManager* menu = self.Get()) {
            menu->PlaySfx("ButtonStart");
        }
    });
}

void MenuManager::OpenCloseCreditMenu() {
    engine::Ref<MenuManager> self = this;
    menu_shared::Interstitial(PositionAds::menu_settings, [self] {
        if (MenuManager* menu = self.Get()) {
            menu->PlaySfx("CharSelect");
            // The state is read when the callback runs, not at the tap, so two pending calls open
            // the credits and close them again.
            menu_shared::SetActive(menu->_credits, !menu_shared::IsActive(menu->_credits));
        }
    });
}

void MenuManager::PrivacyURL() {
    if (!_privacyUrl.empty()) {
        engine::UrlOpener::Current().Open(_privacyUrl);
    }
}

} // namespace game
