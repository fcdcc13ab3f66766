// The menu's set-up and its hero line-up: building the heroes on the stage, showing one, and the
// upgrade rows that describe him.
#include "game/menu/menu_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/url_opener.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/object_template.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/data/skill_loadout.h"
#include "game/effects/fade_effects.h"
#include "game/effects/sound_player.h"
#include "game/fighter/character_control.h"
#include "game/level/cam_follow.h"
#include "game/level/game_play_manager.h"
#include "game/menu/menu_shared.h"
#include "game/menu/skill_panel.h"
#include "game/menu/skill_settings.h"
#include "game/menu/weapon_panel.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace game {

namespace {

// Seconds the menu waits before it builds the line-up, so the scene's other objects are awake.
constexpr float CreateCharacterDelay = 0.25f;

// A hero's upgradable stats in the order the menu offers them: health, weapon technique, punch, kick,
// each with its saved step count's key and the hero's price of a step.
struct UpgradeStat {
    // Both members are looked up through a hero: the key function takes his id, and the price is
    // read as hero->*stat.price, so a row follows whichever hero is shown.
    std::string (*key)(int heroId);
    int PlayerControl::*price;
};
// UpgradeOffers hands these out in this order, and the menu bot picks its button action and stat
// name by the same position. A row moved or added here needs the same change in UpgradeActions and
// StatNames.
constexpr std::array<UpgradeStat, 4> UpgradeStats = {{
    {&DataKeys::HealthUpgradeCount, &PlayerControl::_healthUpPrice},
    {&DataKeys::WeaponTecniqueUpgradeCount, &PlayerControl::_weaponTecUpPrice},
    {&DataKeys::PunchPowerUpgradeCount, &PlayerControl::_punchUpgradePrice},
    {&DataKeys::KickPowerUpgradeCount, &PlayerControl::_kickUpgradePrice},
}};

// One digit after the point, where std::to_string would print six: 12.34 reads "12.3". The buffer
// size is passed along, so an overlong number is cut off and not written past the end.
std::string OneDecimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

} // namespace

void UpgradeUI::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("Value", Value);
    visitor.Field("Price", Price);
    visitor.Field("Bar", Bar);
    visitor.Field("Btn", Btn);
}

void MenuManager::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("canvasMenu", canvasMenu);
    visitor.Field("canvasGameplay", canvasGameplay);
    visitor.Field("BGBlock", BGBlock);
    visitor.Field("readyTxt", readyTxt);
    visitor.Field("fightTxt", fightTxt);
    visitor.Field("hudObject", hudObject);
    visitor.Field("touchSreenObject", touchSreenObject);
    visitor.Field("cameraFollow", cameraFollow);
    visitor.Field("_playersHolder", _playersHolder);
    visitor.Field("_playerShopWeapon", _playerShopWeapon);
    visitor.Field("_characters", _characters);
    visitor.Field("_chs", _chs);
    visitor.Field("_characterInd", _characterInd);
    visitor.Field("_tempCharacterInd", _tempCharacterInd);
    visitor.Field("_playerControl", _playerControl);
    visitor.Field("_orangeCount", _orangeCount);
    visitor.Field("_orangeCountText", _orangeCountText);
    visitor.Field("_commingSoonText", _commingSoonText);
    visitor.Field("_unlockBtn", _unlockBtn);
    visitor.Field("_unlockPriceText", _unlockPriceText);
    visitor.Field("_videoUnlockBtn", _videoUnlockBtn);
    visitor.Field("countVideo", countVideo);
    visitor.Field("targetVideoUnlock", targetVideoUnlock);
    visitor.Field("_upgradePanel", _upgradePanel);
    visitor.Field("_playerName", _playerName);
    visitor.Field("_healthUI", _healthUI);
    visitor.Field("_weaponTecniqueUI", _weaponTecniqueUI);
    visitor.Field("_comboCount", _comboCount);
    visitor.Field("_punchPowerUI", _punchPowerUI);
    visitor.Field("_kickPowerUI", _kickPowerUI);
    visitor.Field("_tutorialController", _tutorialController);
    visitor.Field("_skillHeroes", _skillHeroes);
    visitor.Field("_tutorialText", _tutorialText);
    visitor.Field("_levelText", _levelText);
    visitor.Field("_prewLevelBtn", _prewLevelBtn);
    visitor.Field("_nextLevelBtn", _nextLevelBtn);
    visitor.Field("_level", _level);
    visitor.Field("_lastLevel", _lastLevel);
    visitor.Field("_tutorialIndex", _tutorialIndex);
    visitor.Field("_diffucultyText", _diffucultyText);
    visitor.Field("_diffucultyColors", _diffucultyColors);
    visitor.Field("_diffuculty", _diffuculty);
    visitor.Field("popupFreeCoins", popupFreeCoins);
    visitor.Field("_credits", _credits);
    visitor.Field("_uIfader", _uIfader);
    visitor.Field("_makeNoise", _makeNoise);
    visitor.Field("mainMenuButton", mainMenuButton);
    visitor.Field("upgradePanel", upgradePanel);
    visitor.Field("skillPanelObject", skillPanelObject);
    visitor.Field("weaponPanel", weaponPanel);
    visitor.Field("dailyReward", dailyReward);
    visitor.Field("superBonus", superBonus);
    visitor.Field("countSuperBonus", countSuperBonus);
    visitor.Field("isTutorialSkill", isTutorialSkill);
    visitor.Field("buttonUpgradeAll", buttonUpgradeAll);
    visitor.Field("valueUpgradeAll", valueUpgradeAll);
    visitor.Field("coinsEffect", coinsEffect);
    visitor.Field("targetCoin", targetCoin);
    visitor.Field("buttonVideo", buttonVideo);
    visitor.Field("_playButton", _playButton);
    visitor.Field("_privacyUrl", _privacyUrl);
    visitor.Field("_turnSpeed", _turnSpeed);
    // The field list serves more than reading; the checks below judge values that have just been
    // read, so they are skipped otherwise.
    if (!visitor.IsReading()) {
        return;
    }
    // CreateCharacter dereferences each entry without a check, so an empty one has to be refused
    // here.
    if (std::any_of(_characters.begin(), _characters.end(), [](const auto* t) { return t == nullptr; })) {
        visitor.Reject("_characters", "every entry must name a hero template");
    }
    // An empty address passes: only one that is filled in has to satisfy UrlOpener.
    if (!_privacyUrl.empty() && !engine::UrlOpener::IsAllowed(_privacyUrl)) {
        visitor.Reject("_privacyUrl", "the privacy page must be an https:// address");
    }
    if (_diffucultyColors.size() != Config::Diffuculties.size()) {
        visitor.Reject("_diffucultyColors", "needs one colour per difficulty");
    }
}

void MenuManager::Awake() {
    engine::Time::SetTimeScale(1);
    if (!_makeNoise) {
        _makeNoise = GetComponent<MakeNoise>();
    }
    // The difficulty goes in first: SetLevelInfoForDiffuculty takes no argument, so it depends on
    // what is already set.
    _diffuculty = DataFunctions::SavedDifficulty();
    SetLevelInfoForDiffuculty();
    // The saved count is clamped before anything uses it, and _shownOranges starts at the same
    // number, so the displayed and the real balance agree from the first frame.
    _orangeCount = menu_shared::ClampOranges(DataFunctions::GetIntData(Config::PP_Orange_Count));
    _shownOranges = _orangeCount;
    UpdateOrangeCountText();
    menu_shared::SetActive(_credits, false);
    if (UIFader* fader = _uIfader.Get()) {
        fader->gameObject().SetActive(true);
        fader->Fade(UIFader::FadeIn, 1, 0.3f);
    }
}

void MenuManager::Start() {
    // The fight's own screens wait for Play (they are awake by now, so the level flow has found them).
    if (!_playing && !_playRequest) {
        menu_shared::SetActive(canvasGameplay, false);
        menu_shared::SetActive(touchSreenObject, false);
    }
    BindButtons();
    AttachPanels();
    if (!_playing && !_playRequest) {
        CheckDailyReward();
    }
    // Building the line-up is a sequence that may wait, so Start can return before any hero
    // exists. Code that runs every frame has to cope with an empty _chs until then.
    StartSequence(CreateCharacter());
}

// The empty check also guards the index below, because _chs has no entries until CreateCharacter
// has run. The step is scaled by the frame time: a _turnSpeed of 30 turns the model by 0.5 in a
// frame of 1/60 second, which makes 30 a second at any frame rate.
void MenuManager::Update() {
    // The shown hero turns slowly on the stage while the menu is up.
    if (_playing || _chs.empty() || _turnSpeed == 0) {
        return;
    }
    engine::GameObject* hero = _chs[static_cast<size_t>(_characterInd)].Get();
    // The first child is turned, not the hero's own object, so the root keeps the identity
    // rotation CreateCharacter gave it. A hero without children simply stands still.
    engine::Transform* model =
        hero != nullptr && hero->transform().ChildCount() > 0 ? hero->transform().GetChild(0) : nullptr;
    if (model != nullptr) {
        model->Rotate(engine::Vec3(0, _turnSpeed * engine::Time::DeltaTime(), 0));
    }
}

engine::Sequence MenuManager::CreateCharacter() {
    // Straight into a fight, nobody waits for the menu to settle.
    if (!_playRequest) {
        co_await engine::WaitForSeconds{CreateCharacterDelay};
    }
    // The spot is found by its object's name; in a scene without one the heroes stand at the
    // origin.
    const engine::GameObject* spawn = GetWorld().Find("PlayerSpawnPos");
    const engine::Vec3 at = spawn != nullptr ? spawn->transform().Position() : engine::Vec3(0);
    // From here to the choice of _characterInd the sequence never waits, so no frame sees a new
    // list together with an old index.
    _chs.clear();
    for (const engine::ObjectTemplate* source : _characters) {
        engine::GameObject* hero = engine::Instantiate(*source, engine::Vec3(0), engine::QuatIdentity);
        if (hero == nullptr) {
            continue;
        }
        // A hero left out here takes no place in _chs, so places can differ from those in
        // _characters: if the second of three templates fails, the third stands at index 1.
        // Dropping him also lets the search below use Hero(i) without a null check.
        if (hero->GetComponent<PlayerControl>() == nullptr) {
            engine::Log::Error("content error: " + source->ResourcePath() +
                               ".json: /root/components: a hero template needs a PlayerControl");
            GetWorld().Destroy(hero);
            continue;
        }
        hero->transform().SetPosition(at);
        hero->transform().SetRotation(engine::QuatIdentity);
        _chs.emplace_back(hero);
    }
    if (_chs.empty()) {
        co_return;
    }
    _characterInd = 0;
    // The store holds a hero's id, not his place, so the line-up is searched for it. If no hero
    // has that id, the first one stays chosen.
    if (DataFunctions::HasData(Config::PP_SelectedCharacter_ID)) {
        const int saved = DataFunctions::GetIntData(Config::PP_SelectedCharacter_ID);
        for (int i = 0; i < HeroCount(); ++i) {
            if (Hero(i)->_id == saved) {
                _characterInd = i;
                break;
            }
        }
    }
    SetCameraOffset(engine::Vec3(0)); // the home view, framed for this screen
    // The skill panel's settings follow the heroes, so it is handed the menu once they stand.
    if (SkillPanel* skills = SkillShop()) {
        skills->Attach(*this);
    }
    // ChangeCharacter moves this index only for an unlocked hero, so it needs a starting value in
    // case the first one shown is locked.
    _tempCharacterInd = _characterInd;
    ChangeCharacter();
    // This comes after ChangeCharacter because that sets _playerControl and the hero's values. A
    // requested fight leaves here, without the super bonus, the loadout or the skill check.
    if (_playRequest) {
        PlayRequested();
        co_return;
    }
    CheckSuperBonus();
    const int id = Hero(_characterInd)->_id;
    if (SkillCountOf(id) > 0) {
        LoadSkillLoadout(id, DefaultSkillLoadout(id));
    }
    CheckSkillActive();
}

void MenuManager::RefreshSkillPanel() {
    SkillPanel* skills = SkillShop();
    // A closed panel is left as it is, so a hero change made behind it does not reach it through
    // this call.
    if (skills == nullptr || !menu_shared::IsActive(skillPanelObject)) {
        return;
    }
    skills->CheckSkillEnable(skills->Bought());
    if (SkillSettings* loadout = skills->skillSettings.Get()) {
        loadout->GetData();
    }
}

PlayerControl* MenuManager::Hero(int index) const {
    // The range is checked before the cast to size_t, which would turn -1 into a huge index. Null
    // also comes back for a place whose object is gone, so a valid index alone does not promise a
    // hero.
    if (index < 0 || index >= HeroCount()) {
        return nullptr;
    }
    const engine::GameObject* hero = _chs[static_cast<size_t>(index)].Get();
    return hero != nullptr ? hero->GetComponent<PlayerControl>() : nullptr;
}

// Either source is enough: the hero's own flag or a saved value other than 0. With no hero shown
// the answer is false. The menu bot's Unlocked makes the same test for heroes who are not shown,
// so the two have to change together.
bool MenuManager::ShownHeroUnlocked() const {
    const PlayerControl* hero = _playerControl.Get();
    return hero != nullptr &&
           (hero->_unlocked || DataFunctions::GetIntData(DataKeys::Character(hero->_id)) != 0);
}

void MenuManager::ChangeCharacter() {
    PlayerControl* hero = Hero(_characterInd);
    if (hero == nullptr) {
        return;
    }
    // Set before the rest, because the upgrade rows, the unlock test and the step check all read
    // the shown hero from _playerControl and not from the index.
    _playerControl = hero;
    if (CamFollow* camera = cameraFollow.Get()) {
        camera->Follow(hero->gameObject());
    }
    menu_shared::SetAllActive(_unlockBtn, false);
    menu_shared::SetAllActive(_videoUnlockBtn, false);
    // Every hero stands on the same spot: only the shown one is there (the others would collide).
    for (int i = 0; i < HeroCount(); ++i) {
        if (engine::GameObject* other = _chs[static_cast<size_t>(i)].Get()) {
            other->SetActive(i == _characterInd);
        }
    }
    // The rows filled next print the hero's values and prices, so SetValues has to run before
    // them.
    hero->SetValues();
    FillUpgradeUI();
    if (WeaponPanel* shop = WeaponShop()) {
        shop->SetWeaponOnOpen();
    }
    RefreshSkillPanel();
    if (ShownHeroUnlocked()) {
        ShowHeroUnlocked();
        // Only an unlocked hero is remembered. Paging on to a locked one leaves the saved id
        // alone, and the next menu opens on the last playable hero shown.
        DataFunctions::SaveData(Config::PP_SelectedCharacter_ID, hero->_id);
    } else {
        menu_shared::SetAllActive(_unlockBtn, true);
        menu_shared::SetAllActive(_videoUnlockBtn, true);
        menu_shared::SetActive(_playButton, false);
        // The target is found by hero id, as is the watched count, so neither depends on the order
        // of the line-up.
        const int target = VideoTarget(hero->_id);
        SetVideoCountTexts(engine::PlayerPrefs::GetInt(DataKeys::CountVideoP(hero->_id)), target);
        for (const engine::Ref<engine::Text>& price : _unlockPriceText) {
            if (engine::Text* text = price.Get()) {
                // Only the label is floored: a negative price reads as 0 here while _price itself
                // stays unchanged.
                text->SetText(std::to_string(std::max(hero->_price, 0)));
            }
        }
        ActiveDeactiveUpgradeButtons(false);
    }
}

// Sets each button itself and does not rely on ChangeCharacter having hidden them first.
// _tempCharacterInd thereby holds the place of the last unlocked hero shown.
void MenuManager::ShowHeroUnlocked() {
    _tempCharacterInd = _characterInd;
    menu_shared::SetAllActive(_unlockBtn, false);
    menu_shared::SetAllActive(_videoUnlockBtn, false);
    menu_shared::SetActive(_playButton, true);
    ActiveDeactiveUpgradeButtons(true);
}

// The list is indexed by id, and the result is at least 1. With targets {3, 0}, id 0 gives 3, id 1
// gives 1 and id 5, which has no entry, gives 1. SetVideoCountTexts relies on this, since its
// clamp from 0 needs a target that is not negative.
int MenuManager::VideoTarget(int heroId) const {
    return heroId >= 0 && heroId < static_cast<int>(targetVideoUnlock.size())
               ? std::max(targetVideoUnlock[static_cast<size_t>(heroId)], 1)
               : 1;
}

void MenuManager::SetVideoCountTexts(int watched, int target) {
    // A count edited beyond the target still reads as progress towards it.
    const std::string shown = std::to_string(std::clamp(watched, 0, target)) + " " + std::to_string(target);
    for (const engine::Ref<engine::Text>& count : countVideo) {
        if (engine::Text* text = count.Get()) {
            text->SetText(shown);
        }
    }
}

// Each widget is optional, and so is the whole row. The text shows the value as it is, while the
// bar stops at full: 150 of 200 fills 0.75, and 250 of 200 prints "250.0" beside a full bar.
// barMaximum must be above 0, as it is the divisor.
void MenuManager::SetUpgradeRow(UpgradeUI* row, float value, int price, float barMaximum) {
    if (row == nullptr) {
        return;
    }
    if (engine::Text* text = row->Value.Get()) {
        text->SetText(OneDecimal(value));
    }
    if (engine::Text* text = row->Price.Get()) {
        text->SetText(std::to_string(price));
    }
    if (engine::Image* bar = row->Bar.Get()) {
        bar->SetFillAmount(std::clamp(value / barMaximum, 0.0f, 1.0f));
    }
}

void MenuManager::FillUpgradeUI() {
    const PlayerControl* hero = _playerControl.Get();
    if (hero == nullptr) {
        return;
    }
    if (engine::Text* name = _playerName.Get()) {
        name->SetText(hero->_name);
    }
    SetUpgradeRow(_healthUI.Get(), hero->_healthU, hero->_healthUpPrice, Config::MaximumPlayerHealth);
    // The bar is full at 5; the shown value counts in tenths of it.
    SetUpgradeRow(_weaponTecniqueUI.Get(), hero->_weaponTecniqueU * 10, hero->_weaponTecUpPrice,
                  Config::MaximumPlayerWeaponTecnique * 10);
    if (engine::Text* combos = _comboCount.Get()) {
        const CharacterControl* fighter = hero->GetComponent<CharacterControl>();
        // Punch and kick sets are added together, so 3 and 2 read "5 Combos"; a hero without a
        // CharacterControl shows 0.
        const size_t sets = fighter != nullptr ? fighter->_punches.size() + fighter->_kicks.size() : 0;
        combos->SetText(std::to_string(sets) + " Combos");
    }
    SetUpgradeRow(_punchPowerUI.Get(), hero->_punchPowerU, hero->_punchUpgradePrice,
                  Config::MaximumPlayerPunchPower);
    SetUpgradeRow(_kickPowerUI.Get(), hero->_kickPowerU, hero->_kickUpgradePrice,
                  Config::MaximumPlayerKickPower);
    if (engine::Text* price = valueUpgradeAll.Get()) {
        price->SetText(std::to_string(UpgradeAllPrice()));
    }
}

// Pairs each stat's step count key with its price, in the order of UpgradeStats. The prices are
// passed on as they stand, without the floor at 0 that UpgradeAllPrice applies. With no hero shown
// the list is empty, so callers must check before taking an entry.
std::vector<std::pair<std::string, int>> MenuManager::UpgradeOffers() const {
    std::vector<std::pair<std::string, int>> offers;
    if (const PlayerControl* hero = _playerControl.Get()) {
        for (const UpgradeStat& stat : UpgradeStats) {
            offers.emplace_back(stat.key(hero->_id), hero->*stat.price);
        }
    }
    return offers;
}

// The price and the check below run at every hero change: they go through the stats without building
// the offers.
int MenuManager::UpgradeAllPrice() const {
    const PlayerControl* hero = _playerControl.Get();
    int sum = 0;
    for (const UpgradeStat& stat : UpgradeStats) {
        // A negative price adds nothing and cannot lower the total: 100, -1, 50 and 30 make 180.
        sum += hero != nullptr ? std::max(hero->*stat.price, 0) : 0;
    }
    return sum;
}

void MenuManager::ActiveDeactiveUpgradeButtons(bool AcDe) {
    if (engine::CanvasGroup* group = _upgradePanel.Get()) {
        group->SetAlpha(1);
    }
    // The order matters: CheckUpgradeCounts can only hide this button, so it has to run after the
    // button is shown. Passing false therefore keeps it hidden whatever the counts are.
    menu_shared::SetActive(buttonUpgradeAll, AcDe);
    CheckUpgradeCounts();
}

void MenuManager::CheckUpgradeCounts() {
    const PlayerControl* hero = _playerControl.Get();
    for (const UpgradeStat& stat : UpgradeStats) {
        // One stat below the maximum is enough to leave the button as it is, so it is hidden only
        // when all of them are used up. With no hero this test fails for each stat, and the button
        // is hidden too.
        if (hero != nullptr && menu_shared::UpgradeSteps(stat.key(hero->_id)) < Config::MaximumUpgradeCount) {
            return;
        }
    }
    menu_shared::SetActive(buttonUpgradeAll, false);
}

void MenuManager::PlaySfx(const char* name) {
    // A menu without a MakeNoise, neither assigned nor found by Awake, stays silent.
    if (MakeNoise* noise = _makeNoise.Get()) {
        noise->PlaySFX(name);
    }
}

void MenuManager::LogHeroEvent(const char* event) const {
    // The event carries the shown hero's id, so nothing is logged until a hero has been shown.
    if (const PlayerControl* hero = _playerControl.Get()) {
        menu_shared::LogEvent(event, "Hero", hero->_id);
    }
}

} // namespace game
