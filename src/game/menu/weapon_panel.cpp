/*
 * Keeps one selected weapon index and the shown hero's ownership and video strings in step with
 * the store, the buttons and the model in the hero's hand. A tap passes through an interstitial
 * request before ShowWeapon changes the selection, so later steps read indexWeaponSelecting rather
 * than the tapped index. Both ways of buying end in OnBuySuccess, which updates the strings, saves
 * them and refreshes the panel. Writes go to the hero in _dataHeroId, which LoadData sets together
 * with the strings. Attach has to run before the weapon models can be shown, unless the scene
 * supplies them and the menu.
 */
#include "game/menu/weapon_panel.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_keys.h"
#include "game/data/weapon_flags.h"
#include "game/fighter/character_control.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"

#include <algorithm>

namespace game {

namespace {

// The flag string holds one character per weapon, so its length also bounds every weapon index
// here.
constexpr int WeaponCount = static_cast<int>(WeaponFlags::Length);

// An index past the end reads as not owned: with "101", weapons 0 and 2 are owned, while 1 and 3
// are not.
bool Owned(const std::string& flags, int index) {
    return index >= 0 && static_cast<size_t>(index) < flags.size() &&
           flags[static_cast<size_t>(index)] == '1';
}

// The video digit of `index`; 0 for a character that is none.
int VideoDigit(const std::string& videos, int index) {
    // The negative test comes first because the cast would turn -1 into a huge index. A string too
    // short for the weapon counts as no videos watched.
    if (index < 0 || static_cast<size_t>(index) >= videos.size()) {
        return 0;
    }
    const char c = videos[static_cast<size_t>(index)];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

const engine::Color ShortColour{1.0f, 0.3f, 0.25f, 1};

// The shown hero's animator parameters, named once: every weapon the panel shows sets them.
const std::string IndexWeaponParameter = "IndexWeapon";
const std::string PlayWeaponParameter = "PlayAnimationWeapon";

// An unset reference is skipped, so a scene may leave a label out.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) {
        t->SetText(value);
    }
}

// Puts `object` under `parent` at its origin, unturned.
void AttachAtOrigin(engine::GameObject* object, engine::GameObject* parent) {
    if (object == nullptr) {
        return;
    }
    // The parent is set first, because the local position and rotation that follow are relative to
    // it. A null parent leaves the object without one.
    object->transform().SetParent(parent != nullptr ? &parent->transform() : nullptr, false);
    object->transform().SetLocalPosition(engine::Vec3(0));
    object->transform().SetLocalRotation(engine::QuatIdentity);
}

} // namespace

// _dataHeroId is not among the fields, so strings read here belong to no hero until LoadData runs.
void WeaponPanel::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_menuManager", _menuManager);
    visitor.Field("_characters", _characters);
    visitor.Field("_listWeaponObject", _listWeaponObject);
    visitor.Field("_handPosition", _handPosition);
    visitor.Field("_listWeapon", _listWeapon);
    visitor.Field("_selecting", _selecting);
    visitor.Field("_iconLock", _iconLock);
    visitor.Field("_priceCoin", _priceCoin);
    visitor.Field("_priceVideo", _priceVideo);
    visitor.Field("_textPriceCoin", _textPriceCoin);
    visitor.Field("_textPriceVideo", _textPriceVideo);
    visitor.Field("_btBuyCoin", _btBuyCoin);
    visitor.Field("_btBuyVideo", _btBuyVideo);
    visitor.Field("_btEquiq", _btEquiq);
    visitor.Field("_btEquiqqed", _btEquiqqed);
    visitor.Field("_getInDailyReward", _getInDailyReward);
    visitor.Field("dataWeapon", dataWeapon);
    visitor.Field("dataVideo", dataVideo);
    visitor.Field("indexWeaponSelecting", indexWeaponSelecting);
    // The price check needs both lists filled, so it comes after the last field and is skipped
    // when the visitor is not reading.
    if (!visitor.IsReading()) {
        return;
    }
    // Every weapon but bare hands and the gun is for sale, and a video count must stay one digit.
    for (int i = 1; i < DailyRewardWeapon; ++i) {
        // Lists are indexed by weapon, so slot 0 must exist although it is never checked: weapons
        // 1 to 6 need at least 7 entries in each.
        if (static_cast<size_t>(i) >= _priceCoin.size() || static_cast<size_t>(i) >= _priceVideo.size()) {
            visitor.Reject(static_cast<size_t>(i) >= _priceCoin.size() ? "_priceCoin" : "_priceVideo",
                           "no price for weapon " + std::to_string(i) + " (" +
                               Config::WeaponNames[static_cast<size_t>(i)] + ")");
            return;
        }
        // Ten is the limit because the video that completes the price is never stored. At a price
        // of 10 the highest saved count is 9; a price of 11 would have to store '0' + 10, which is
        // not a digit and which VideoDigit reads as 0.
        if (_priceVideo[static_cast<size_t>(i)] < 1 || _priceVideo[static_cast<size_t>(i)] > 10) {
            visitor.Reject("_priceVideo", "weapon " + std::to_string(i) + " needs 1 to 10 videos");
            return;
        }
    }
}

// A menu already set by the scene is kept. Calling this again builds nothing new, since
// BuildDisplayModels stops at a filled list.
void WeaponPanel::Attach(MenuManager& menu) {
    if (_menuManager.Get() == nullptr) {
        _menuManager = &menu;
    }
    BuildDisplayModels();
}

void WeaponPanel::BuildDisplayModels() {
    if (!_listWeaponObject.empty()) {
        return;
    }
    engine::World& world = GetWorld();
    // Bare hands show nothing.
    _listWeaponObject.emplace_back(nullptr);
    for (int i = 1; i < WeaponCount; ++i) {
        const std::string path = "items/" + Config::WeaponNames[static_cast<size_t>(i)];
        engine::GameObject* display =
            world.CreateGameObject("Shop" + Config::WeaponNames[static_cast<size_t>(i)]);
        display->SetActive(false);
        // The entry is added before the template is loaded, so a weapon without a template or
        // model still takes its slot and list positions stay equal to weapon indices.
        _listWeaponObject.emplace_back(display);
        const auto* source = engine::Resources::Load<engine::ObjectTemplate>(path);
        // Built under the hidden display object, so the weapon's own body never wakes: only its model
        // is kept.
        engine::GameObject* weapon = source != nullptr ? engine::Instantiate(*source, display) : nullptr;
        engine::Transform* model = weapon != nullptr ? weapon->transform().Find("Model") : nullptr;
        if (model == nullptr) {
            engine::Log::Error("WeaponPanel: '" + path + "' has no Model to show");
        } else {
            // The model has to leave the weapon before the weapon is destroyed below, or it would
            // go with it.
            model->SetParent(&display->transform(), false);
        }
        if (weapon != nullptr) {
            world.Destroy(weapon);
        }
    }
}

// Order matters: the refresh needs the animators and hands from FindCharacters and the ownership
// string from LoadData.
void WeaponPanel::OnEnable() {
    FindCharacters();
    LoadData();
    SetUI();
    OnClickWeapon(SavedWeapon());
}

// Rebuilds the animator list in the order of the menu's heroes. A missing hero leaves a null
// entry, so that _characterInd still points at the right animator.
void WeaponPanel::FindCharacters() {
    const MenuManager* menu = _menuManager.Get();
    if (menu == nullptr) {
        return;
    }
    _characters.clear();
    for (const engine::Ref<engine::GameObject>& hero : menu->_chs) {
        const engine::GameObject* object = hero.Get();
        _characters.emplace_back(object != nullptr ? object->GetComponentInChildren<engine::Animator>(true)
                                                   : nullptr);
    }
    FillHandPositions();
}

void WeaponPanel::FillHandPositions() {
    const MenuManager* menu = _menuManager.Get();
    if (menu == nullptr) {
        return;
    }
    // Sized only when empty, so a list set by the scene keeps its length, and heroes beyond it get
    // no hand.
    if (_handPosition.empty()) {
        _handPosition.resize(menu->_chs.size());
    }
    for (size_t i = 0; i < _handPosition.size() && i < menu->_chs.size(); ++i) {
        const engine::GameObject* hero = menu->_chs[i].Get();
        const auto* fighter =
            hero != nullptr ? hero->GetComponentInChildren<CharacterControl>(true) : nullptr;
        // Only empty slots are filled: hands named by the scene win, and a hero who was missing
        // earlier is picked up on a later call.
        if (_handPosition[i].Get() == nullptr && fighter != nullptr) {
            _handPosition[i] = fighter->RightHandWeaponHolder;
        }
    }
}

// This id chooses the store keys. The per-hero lists are indexed by the menu's _characterInd
// instead, and the two must not be swapped.
int WeaponPanel::HeroId() const {
    const MenuManager* menu = _menuManager.Get();
    const PlayerControl* hero = menu != nullptr ? menu->_playerControl.Get() : nullptr;
    return hero != nullptr ? hero->_id : -1;
}

engine::Animator* WeaponPanel::ShownAnimator() const {
    const MenuManager* menu = _menuManager.Get();
    if (menu == nullptr || menu->_characterInd < 0 ||
        static_cast<size_t>(menu->_characterInd) >= _characters.size()) {
        return nullptr;
    }
    return _characters[static_cast<size_t>(menu->_characterInd)].Get();
}

// Looks up the selected weapon, so indexWeaponSelecting must be set before the call. An index
// outside the list gives 0.
int WeaponPanel::Price(const std::vector<int>& prices) const {
    return indexWeaponSelecting >= 0 && static_cast<size_t>(indexWeaponSelecting) < prices.size()
               ? prices[static_cast<size_t>(indexWeaponSelecting)]
               : 0;
}

void WeaponPanel::LoadData() {
    const int id = HeroId();
    if (id < 0) {
        return;
    }
    // Id and strings change together, because saving picks its keys by this id and not by the hero
    // shown at that moment. Without a hero all three stay as they were.
    _dataHeroId = id;
    dataWeapon = WeaponFlags::LoadChecked(KeysOf(id).owned, '1');
    dataVideo = WeaponFlags::LoadChecked(KeysOf(id).videos, '9');
}

const WeaponPanel::HeroKeys& WeaponPanel::KeysOf(int heroId) const {
    // Kept for every hero shown, so going back and forth in the line-up builds no key again.
    for (const HeroKeys& keys : _keys) {
        // A linear search is enough for the few heroes of a line-up. The cache is mutable so that
        // const readers such as SavedWeapon can add to it.
        if (keys.heroId == heroId) {
            return keys;
        }
    }
    return _keys.emplace_back(HeroKeys{heroId, DataKeys::DataWeaponPlayer(heroId),
                                       DataKeys::DataVideoWeaponPlayer(heroId),
                                       DataKeys::WeaponUsingPlayer(heroId)});
}

void WeaponPanel::SaveData() {
    // With no hero's data loaded there are no keys to write under, so nothing is saved.
    if (_dataHeroId < 0) {
        return;
    }
    engine::PlayerPrefs::SetString(KeysOf(_dataHeroId).owned, dataWeapon);
    engine::PlayerPrefs::SetString(KeysOf(_dataHeroId).videos, dataVideo);
}

int WeaponPanel::SavedWeapon() const {
    const int id = HeroId();
    if (id < 0) {
        return 0;
    }
    const int saved = engine::PlayerPrefs::GetInt(KeysOf(id).inUse);
    // A weapon the hero does not own (or no weapon at all) reads as bare hands.
    if (saved <= 0 || saved >= WeaponCount) {
        return 0;
    }
    // For the loaded hero the string in memory decides, since a purchase changes it before
    // SaveData writes it. For any other hero, or while _dataHeroId is -1, the stored string is
    // read instead.
    const bool owned =
        id == _dataHeroId ? Owned(dataWeapon, saved) : Owned(WeaponFlags::Peek(KeysOf(id).owned), saved);
    return owned ? saved : 0;
}

void WeaponPanel::SaveWeaponInUse(int indexWeapon) {
    if (_dataHeroId >= 0) {
        engine::PlayerPrefs::SetInt(KeysOf(_dataHeroId).inUse, indexWeapon);
    }
}

void WeaponPanel::SetUI() {
    for (int i = 0; i < static_cast<int>(_iconLock.size()); ++i) {
        menu_shared::SetActive(_iconLock[static_cast<size_t>(i)], !Owned(dataWeapon, i));
    }
    // This moves the selection back to the weapon in use. It goes through the interstitial
    // request, so callers cannot count on the selection having changed when SetUI returns.
    OnClickWeapon(SavedWeapon());
    if (engine::GameObject* frame = _selecting.Get()) {
        frame->transform().SetLocalPosition(engine::Vec3(0));
    }
}

void WeaponPanel::OnClickWeapon(int indexWeapon) {
    if (indexWeapon < 0 || indexWeapon >= WeaponCount) {
        return;
    }
    // The callback may run after the panel is gone, so it holds a reference it can test instead of
    // a bare `this`.
    engine::Ref<WeaponPanel> self = this;
    menu_shared::Interstitial(PositionAds::menu_buy_weapon, [self, indexWeapon] {
        if (WeaponPanel* panel = self.Get()) {
            panel->ShowWeapon(indexWeapon);
        }
    });
}

void WeaponPanel::ShowWeapon(int indexWeapon) {
    if (engine::Animator* animator = ShownAnimator()) {
        animator->SetFloat(IndexWeaponParameter, static_cast<float>(indexWeapon));
        animator->SetBool(PlayWeaponParameter, true);
    }
    // Set before the calls below, because SetWeapon, Price and ShowVideoPrice all read the
    // selection from this field.
    indexWeaponSelecting = indexWeapon;
    SetWeapon();
    if (static_cast<size_t>(indexWeapon) < _listWeapon.size()) {
        AttachAtOrigin(_selecting.Get(), _listWeapon[static_cast<size_t>(indexWeapon)].Get());
    }
    const bool owned = Owned(dataWeapon, indexWeapon);
    // Splits the weapons not owned: number 3 shows both buy buttons, number 7 only the daily
    // reward hint.
    const bool forSale = !owned && indexWeapon < DailyRewardWeapon;
    menu_shared::SetActive(_btBuyCoin, forSale);
    menu_shared::SetActive(_btBuyVideo, forSale);
    menu_shared::SetActive(_getInDailyReward, !owned && !forSale);
    // An owned weapon shows exactly one of the two equip buttons, and a weapon not owned shows
    // neither.
    const bool equipped = owned && SavedWeapon() == indexWeapon;
    menu_shared::SetActive(_btEquiqqed, equipped);
    menu_shared::SetActive(_btEquiq, owned && !equipped);
    if (forSale) {
        SetText(_textPriceCoin, std::to_string(Price(_priceCoin)));
        // A price the balance does not cover shows in red.
        if (engine::Text* price = _textPriceCoin.Get()) {
            const MenuManager* menu = _menuManager.Get();
            // A balance equal to the price is enough: at a price of 50, 49 oranges show red and 50
            // show white. White is set explicitly because the same label serves every weapon.
            const bool shortOfOranges = menu != nullptr && menu->_orangeCount < Price(_priceCoin);
            price->SetColor(shortOfOranges ? ShortColour : engine::Color{1, 1, 1, 1});
        }
        ShowVideoPrice();
    }
    menu_shared::LogEvent("Click_Weapon", "Weapon", indexWeapon);
}

// Writes watched and needed videos with a space between, such as "2 5".
void WeaponPanel::ShowVideoPrice() {
    SetText(_textPriceVideo, std::to_string(VideoDigit(dataVideo, indexWeaponSelecting)) + " " +
                                 std::to_string(Price(_priceVideo)));
}

void WeaponPanel::SetWeapon() {
    const MenuManager* menu = _menuManager.Get();
    // Every model is hidden first, so at most one shows afterwards, and none if a check below
    // returns early.
    for (const engine::Ref<engine::GameObject>& model : _listWeaponObject) {
        menu_shared::SetActive(model, false);
    }
    if (menu == nullptr || indexWeaponSelecting < 0 ||
        static_cast<size_t>(indexWeaponSelecting) >= _listWeaponObject.size()) {
        return;
    }
    engine::GameObject* model = _listWeaponObject[static_cast<size_t>(indexWeaponSelecting)].Get();
    // A negative hero index falls back to the first hero's hand.
    const size_t hero = static_cast<size_t>(std::max(menu->_characterInd, 0));
    engine::GameObject* hand = hero < _handPosition.size() ? _handPosition[hero].Get() : nullptr;
    if (model == nullptr || hand == nullptr) {
        return;
    }
    model->SetActive(true);
    AttachAtOrigin(model, hand);
}

void WeaponPanel::SetWeaponOnOpen() {
    // The strings in memory always belong to the hero shown, so that a purchase after a hero change
    // is written under the right hero's keys.
    if (gameObject().ActiveInHierarchy()) {
        FindCharacters();
        LoadData();
        SetUI();
        return;
    }
    // Marks the strings in memory as nobody's, so SavedWeapon reads the new hero's store and no
    // save can use the old strings. OnEnable loads them again when the panel opens.
    _dataHeroId = -1;
    if (_handPosition.empty()) {
        FillHandPositions();
    }
    // With the panel closed the selection is set directly, without an interstitial request or any
    // button updates.
    indexWeaponSelecting = SavedWeapon();
    SetWeapon();
}

void WeaponPanel::OnClickBtBuyCoin() {
    MenuManager* menu = _menuManager.Get();
    if (menu == nullptr || indexWeaponSelecting <= 0 || indexWeaponSelecting >= DailyRewardWeapon ||
        Owned(dataWeapon, indexWeaponSelecting)) {
        return;
    }
    menu->PlaySfx("ButtonStart");
    // Read once and captured, so the amount paid is the one checked at the tap.
    const int price = Price(_priceCoin);
    if (menu->NotEnoughOranges(price)) {
        return;
    }
    engine::Ref<WeaponPanel> self = this;
    const int index = indexWeaponSelecting;
    menu_shared::Interstitial(PositionAds::menu_buy_weapon, [self, index, price] {
        WeaponPanel* panel = self.Get();
        MenuManager* m = panel != nullptr ? panel->_menuManager.Get() : nullptr;
        // A second tap paid while the first waited for its advertisement buys nothing twice.
        if (m == nullptr || panel->indexWeaponSelecting != index || Owned(panel->dataWeapon, index) ||
            m->_orangeCount < price) {
            return;
        }
        m->SetOrangeCount(-price);
        panel->OnBuySuccess();
    });
}

void WeaponPanel::OnClickBtBuyVideo() {
    MenuManager* menu = _menuManager.Get();
    if (menu == nullptr || indexWeaponSelecting <= 0 || indexWeaponSelecting >= DailyRewardWeapon ||
        Owned(dataWeapon, indexWeaponSelecting)) {
        return;
    }
    menu->PlaySfx("ButtonStart");
    engine::Ref<WeaponPanel> self = this;
    const int index = indexWeaponSelecting;
    // The hero is remembered as well as the weapon, since either may change while the video plays.
    const int hero = _dataHeroId;
    menu_shared::RewardedVideo(
        [self, index, hero] {
            WeaponPanel* panel = self.Get();
            // The video counts towards the weapon and hero it was watched for.
            if (panel == nullptr || panel->indexWeaponSelecting != index || panel->_dataHeroId != hero ||
                Owned(panel->dataWeapon, index)) {
                return;
            }
            // With a price of 3 and a stored '1', this video makes 2 and is saved as '2'; the next
            // makes 3 and buys the weapon.
            const int watched = VideoDigit(panel->dataVideo, index) + 1;
            if (watched >= panel->Price(panel->_priceVideo)) {
                panel->OnBuySuccess();
                return;
            }
            panel->dataVideo =
                WeaponFlags::Replace(panel->dataVideo, index, static_cast<char>('0' + watched));
            panel->SaveData();
            panel->ShowVideoPrice();
        },
        "buy_weapon_video");
}

// Acts on the current selection, which is why both purchase callbacks first check that it is still
// the weapon paid for.
void WeaponPanel::OnBuySuccess() {
    dataWeapon = WeaponFlags::Replace(dataWeapon, indexWeaponSelecting, '1');
    // A bought weapon is carried at once.
    SaveWeaponInUse(indexWeaponSelecting);
    // Copied before SetUI, which can set the selection anew.
    const int bought = indexWeaponSelecting;
    SaveData();
    SetUI();
    // Updates the hand right away, whether or not the callback started by SetUI has run.
    SetWeapon();
    menu_shared::LogEvent("Buy_Weapon", "Weapon", bought);
}

void WeaponPanel::OnEquiq() {
    if (!Owned(dataWeapon, indexWeaponSelecting)) {
        return;
    }
    if (MenuManager* menu = _menuManager.Get()) {
        menu->PlaySfx("CharSelect");
    }
    // Must precede SetUI, which asks SavedWeapon what to select.
    SaveWeaponInUse(indexWeaponSelecting);
    // The buttons are switched here directly, so they are right even while SetUI's own refresh
    // waits for its callback.
    menu_shared::SetActive(_btEquiq, false);
    menu_shared::SetActive(_btEquiqqed, true);
    SaveData();
    SetUI();
    SetWeapon();
}

void WeaponPanel::OnEquiqqed() {
    if (MenuManager* menu = _menuManager.Get()) {
        menu->PlaySfx("CharSelect");
    }
    // Storing 0 puts the weapon away: SavedWeapon then returns 0 and SetUI selects bare hands.
    // Ownership is unchanged.
    SaveWeaponInUse(0);
    menu_shared::SetActive(_btEquiq, true);
    menu_shared::SetActive(_btEquiqqed, false);
    SaveData();
    SetUI();
    SetWeapon();
}

// Clears only what is seen. The selection and the saved weapon stay, so SetWeapon can bring the
// model back and ShowWeapon the pose as well.
void WeaponPanel::OnDeactiveWeapon() {
    for (const engine::Ref<engine::GameObject>& model : _listWeaponObject) {
        menu_shared::SetActive(model, false);
    }
    if (engine::Animator* animator = !_characters.empty() ? ShownAnimator() : nullptr) {
        animator->SetBool(PlayWeaponParameter, false);
    }
}

} // namespace game
