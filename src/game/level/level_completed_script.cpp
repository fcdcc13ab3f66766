/*
 * Runs the reward screen's unlock, bonus box, coin and weapon purchase logic. All of it works on
 * one orange balance, held by the play manager or, without one, read from the saved preferences,
 * and both a box reward and a purchase save the new balance at once. A rewarded video's callback
 * pays the box, starts the label counting and sends the coins flying, so the animation trails a
 * balance that is already final. Objects are reached through checked references because tween and
 * video callbacks can run after their targets are gone. LoadData has to run before a purchase,
 * which edits the weapon string it read.
 */
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/prefs/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/effects/sound_player.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_end_screens.h"
#include "game/services/ads_manager.h"

#include <algorithm>

namespace game {
namespace {

constexpr float BalanceCountSeconds = 3;
// One character per weapon number, with '1' meaning owned. Buying weapon 2 from this default gives
// "10100000", and its eight characters let only weapons 1 to 7 be sold.
constexpr const char* NoWeapons = "10000000";
// Coins on a canvas fly in canvas units; the effect's distances are world units, this many each.
constexpr float CanvasUnitsPerWorldUnit = 100;

// Where a coin, or a point it flies from or to, is: on a canvas its anchored position (in world
// units), else its world position.
engine::Vec3 CoinPlace(const engine::GameObject& object) {
    // An anchored position of (250, -100) comes back as (2.5, -1, 0). Anchored positions are
    // relative to the parent and anchors, so a coin, its origin and its target need matching ones
    // for the flight to line up.
    if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
        const engine::Vec2 at = rect->AnchoredPosition() / CanvasUnitsPerWorldUnit;
        return {at.x, at.y, 0};
    }
    return object.transform().Position();
}

void SetCoinPlace(engine::GameObject& object, const engine::Vec3& at) {
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition(engine::Vec2(at.x, at.y) * CanvasUnitsPerWorldUnit);
    } else {
        object.transform().SetPosition(at);
    }
}

// Returns the tween so the caller can chain the easing and the completion step. A world coin is
// put at the start first because its tween is given only the end point. A canvas coin is driven by
// a 0 to 1 factor instead: going from (0, 0) to (0.5, 1), a factor of 0.5 places it at anchored
// (25, 50).
engine::Tween& MoveCoin(engine::GameObject& coin, const engine::Vec3& from, const engine::Vec3& to,
                        float seconds) {
    if (coin.GetComponent<engine::RectTransform>() == nullptr) {
        coin.transform().SetPosition(from);
        return engine::Tweens::Move(coin.transform(), to, seconds);
    }
    engine::Ref<engine::GameObject> coinRef = &coin;
    return engine::Tweens::Value(&coin, 0.0f, 1.0f, seconds, [coinRef, from, to](float k) {
        if (engine::GameObject* c = coinRef.Get()) {
            SetCoinPlace(*c, from + (to - from) * k);
        }
    });
}

} // namespace

// dataWeapon is left out because it belongs to the selected hero and comes from the preferences
// through LoadData.
void LevelCompletedScript::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("gamePlayManager", gamePlayManager);
    visitor.Field("_collectedOrangesText", _collectedOrangesText);
    visitor.Field("totalOrangeText", totalOrangeText);
    visitor.Field("CommingSoonText", CommingSoonText);
    visitor.Field("NextLevelBtn", NextLevelBtn);
    visitor.Field("_doubleOrangeBtn", _doubleOrangeBtn);
    visitor.Field("transformEffectCoin", transformEffectCoin);
    visitor.Field("targetCoin", targetCoin);
    visitor.Field("coinsEffect", coinsEffect);
    visitor.Field("boxRewawrd", boxRewawrd);
    visitor.Field("coinReward", coinReward);
    visitor.Field("valueCoinReward", valueCoinReward);
    visitor.Field("btDone_1", btDone_1);
    visitor.Field("_videoBoxButtons", _videoBoxButtons);
    visitor.Field("btDone_2", btDone_2);
    visitor.Field("priceWeapon", priceWeapon);
    visitor.Field("listWeaponAvaiable", listWeaponAvaiable);
}

void LevelCompletedScript::Start() {
    // The index is the box's number in all the parallel box lists, so an empty entry is skipped
    // without renumbering the rest.
    for (size_t box = 0; box < _videoBoxButtons.size(); ++box) {
        if (engine::Button* button = _videoBoxButtons[box].Get()) {
            button->AddClickHandler([this, box] { OnClickVideoBox(static_cast<int>(box)); });
        }
    }
}

// Callers change the balance through this reference and must save it themselves. Without a manager
// each call reads the preferences again, so an unsaved change would be lost at the next call.
int& LevelCompletedScript::Balance() {
    if (GamePlayManager* manager = gamePlayManager.Get()) {
        return manager->_totalOranges;
    }
    _balanceFallback = DataFunctions::GetIntData(Config::PP_Orange_Count);
    return _balanceFallback;
}

void LevelCompletedScript::ShowBalance(int value) {
    _shownBalance = value;
    if (engine::Text* text = totalOrangeText.Get()) {
        text->SetText(std::to_string(value));
    }
}

void LevelCompletedScript::CheckNextLevelExists(int level) {
    ShowBalance(Balance());
    const std::string key = DataKeys::CityLevel(DataFunctions::SavedDifficulty());
    // Progress is kept per difficulty and only ever raised: finishing level 3 stores 4, while
    // replaying level 1 afterwards leaves the 4 alone.
    if (DataFunctions::GetIntData(key) < level + 1) {
        DataFunctions::SaveData(key, level + 1);
    }
    if (engine::GameObject* note = CommingSoonText.Get()) {
        note->SetActive(false);
    }
    if (engine::GameObject* next = NextLevelBtn.Get()) {
        next->SetActive(true);
    }
}

void LevelCompletedScript::FillValues(int collectedOranges, int bonus, int totalOranges) {
    (void)totalOranges;
    if (engine::Button* button = _doubleOrangeBtn.Get()) {
        // Only a bonus of 0 leaves the doubling button usable; any other value disables it, fades
        // it to half and stops its animation.
        const bool open = bonus == 0;
        button->SetInteractable(open);
        if (auto* group = button->GetComponent<engine::CanvasGroup>()) {
            group->SetAlpha(open ? 1 : 0.5f);
        }
        if (auto* animation = button->GetComponent<engine::Animator>()) {
            animation->SetEnabled(open);
        }
    }
    if (engine::Text* text = _collectedOrangesText.Get()) {
        text->SetText(std::to_string(collectedOranges));
    }
}

int LevelCompletedScript::VideoBoxAmount() {
    engine::Random& random = engine::Random::Global();
    if (random.Range(0, 100) < JackpotPercent) {
        return JackpotAmount;
    }
    // The upper bound is excluded, so draws of 10 to 39 give 100 to 390.
    return 10 * random.Range(10, 40);
}

void LevelCompletedScript::OnClickVideoBox(int box) {
    engine::Ref<LevelCompletedScript> self = this;
    auto reward = [self, box] {
        LevelCompletedScript* screen = self.Get();
        if (screen == nullptr) {
            return;
        }
        // Ends a count still running from an earlier box, so that two counts never write the
        // balance label at the same time.
        engine::Tweens::Complete(screen);
        const int amount = VideoBoxAmount();
        const auto at = static_cast<size_t>(box);
        const auto show = [at](const std::vector<engine::Ref<engine::GameObject>>& list, bool active) {
            if (at < list.size()) {
                if (engine::GameObject* object = list[at].Get()) {
                    object->SetActive(active);
                }
            }
        };
        show(screen->btDone_1, true);
        show(screen->coinReward, true);
        show(screen->boxRewawrd, false);
        if (at < screen->valueCoinReward.size()) {
            if (engine::Text* text = screen->valueCoinReward[at].Get()) {
                text->SetText(std::to_string(amount));
            }
        }
        if (at < screen->_videoBoxButtons.size()) {
            if (engine::Button* button = screen->_videoBoxButtons[at].Get()) {
                button->SetInteractable(false);
            }
        }
        int& balance = screen->Balance();
        // With 500 oranges and a reward of 120, 620 is stored immediately and only the label runs
        // from 500 to 620. Leaving the screen during the count therefore loses nothing.
        const int before = balance;
        balance += amount;
        DataFunctions::SaveData(Config::PP_Orange_Count, balance);
        engine::Tweens::Value(screen, before, balance, BalanceCountSeconds, [self](int value) {
            if (LevelCompletedScript* s = self.Get()) {
                s->ShowBalance(value);
            }
        });
        if (at < screen->transformEffectCoin.size()) {
            if (const engine::GameObject* origin = screen->transformEffectCoin[at].Get()) {
                screen->PlayEffectCoins(*origin);
            }
        }
    };
    // Without an ads manager nothing is paid and the box stays clickable.
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowRewardVideo(std::move(reward), "video_box_endgame");
    }
}

void LevelCompletedScript::PlayEffectCoins(const engine::GameObject& origin) {
    const engine::Vec3 from = CoinPlace(origin);
    for (const auto& coin : coinsEffect) {
        if (engine::GameObject* object = coin.Get()) {
            object->SetActive(true);
            // The coin must be placed before its effect starts, because OneCoinEffect takes the
            // starting point from the coin itself.
            SetCoinPlace(*object, from);
            OneCoinEffect(*object);
        }
    }
}

// Flies in two legs: a short hop to a random point above the start while scaling to full size,
// then a slower run to the target. The random durations spread the coins out, and the legs add up
// to at most 1 + 2 = 3 seconds, the time the balance label takes to count.
void LevelCompletedScript::OneCoinEffect(engine::GameObject& coin) {
    engine::Random& random = engine::Random::Global();
    const float d = random.Range(0.25f, 1.0f);
    const float b = random.Range(1.0f, 2.0f);
    const engine::Vec3 from = CoinPlace(coin);
    const float side = random.Range(-0.75f, 0.75f);
    const float lift = random.Range(0.5f, 1.0f);
    const engine::Vec3 to = from + engine::Vec3(side, lift, 0);
    engine::Ref<engine::GameObject> coinRef = &coin;
    engine::Ref<LevelCompletedScript> self = this;
    engine::Tweens::Scale(coin.transform(), engine::Vec3(1, 1, 1), d).SetEase(engine::Ease::OutCubic);
    MoveCoin(coin, from, to, d).SetEase(engine::Ease::OutCubic).OnComplete([coinRef, self, to, b] {
        engine::GameObject* c = coinRef.Get();
        LevelCompletedScript* screen = self.Get();
        // The target is looked up only when the hop ends, so the second leg heads for where it is
        // by then. If the target or the screen is gone, the coin is hidden instead of being left
        // hanging.
        const engine::GameObject* target = screen != nullptr ? screen->targetCoin.Get() : nullptr;
        if (c == nullptr || target == nullptr) {
            if (c != nullptr) {
                c->SetActive(false);
            }
            return;
        }
        MoveCoin(*c, to, CoinPlace(*target), b).SetEase(engine::Ease::InCubic).OnComplete([coinRef, self] {
            if (LevelCompletedScript* s = self.Get()) {
                if (GamePlayManager* manager = s->gamePlayManager.Get()) {
                    if (MakeNoise* noise = manager->_makeNoise.Get()) {
                        noise->PlaySFX("Pick");
                    }
                }
            }
            if (engine::GameObject* done = coinRef.Get()) {
                done->SetActive(false);
            }
        });
    });
}

int LevelCompletedScript::HeroId() const {
    return DataFunctions::GetIntData(Config::PP_SelectedCharacter_ID);
}

void LevelCompletedScript::LoadData() {
    const std::string key = DataKeys::DataWeaponPlayer(HeroId());
    // A hero seen for the first time gets the default string stored, so later reads find a value.
    if (!engine::PlayerPrefs::HasKey(key)) {
        engine::PlayerPrefs::SetString(key, NoWeapons);
    }
    dataWeapon = engine::PlayerPrefs::GetString(key, NoWeapons);
}

// The slot picks a weapon number from the list; price and ownership are then indexed by that
// number, while the done mark is indexed by slot. LoadData must have run for the current hero,
// since the whole string is written back under his key.
void LevelCompletedScript::OnClickBuyWeapon(int slot) {
    if (slot < 0 || slot >= static_cast<int>(listWeaponAvaiable.size())) {
        return;
    }
    const int weapon = listWeaponAvaiable[static_cast<size_t>(slot)];
    // A stored string that is too short, or a weapon without a price, sells nothing.
    if (weapon <= 0 || weapon >= static_cast<int>(priceWeapon.size()) ||
        weapon >= static_cast<int>(dataWeapon.size())) {
        return;
    }
    const int price = priceWeapon[static_cast<size_t>(weapon)];
    int& balance = Balance();
    // A balance equal to the price is enough and leaves 0.
    if (balance < price) {
        return;
    }
    balance -= price;
    DataFunctions::SaveData(Config::PP_Orange_Count, balance);
    ShowBalance(balance);
    dataWeapon[static_cast<size_t>(weapon)] = '1';
    engine::PlayerPrefs::SetString(DataKeys::DataWeaponPlayer(HeroId()), dataWeapon);
    // The bought weapon also becomes the one the hero uses.
    engine::PlayerPrefs::SetInt(DataKeys::WeaponUsingPlayer(HeroId()), weapon);
    if (static_cast<size_t>(slot) < btDone_2.size()) {
        if (engine::GameObject* done = btDone_2[static_cast<size_t>(slot)].Get()) {
            done->SetActive(true);
        }
    }
}

} // namespace game
