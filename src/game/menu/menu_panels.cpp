// The menu's panels with their camera moves, its button wiring, and Play into the fight.
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/screen.h"
#include "game/control/player_control.h"
#include "game/data/data_keys.h"
#include "game/data/global_variables.h"
#include "game/effects/music_player.h"
#include "game/level/cam_follow.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_end_screens.h"
#include "game/menu/daily_reward_control.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"
#include "game/menu/skill_panel.h"
#include "game/menu/skill_player_settings.h"
#include "game/menu/skill_preview.h"
#include "game/menu/skill_settings.h"
#include "game/menu/super_bonus_control.h"
#include "game/menu/tutorial_controller.h"
#include "game/menu/weapon_panel.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <utility>

namespace game {

namespace {

const engine::Vec3 UpgradePanelOffset{-4, -0.65f, -1.1f};
const engine::Vec3 ShopPanelOffset{-4, -0.65f, -1.4f};
const engine::Vec3 SideView{0, 90, 0};
// The menu's home view moves this far closer (along the camera's distance) per unit the screen's
// aspect exceeds 16:9.
constexpr float WideScreenFrom = 16.0f / 9.0f;
constexpr float WideScreenDolly = 6;

using Handler = void (*)(MenuManager&, const MenuAction&);

// Lets a table entry call a panel's method without its own null check: when the scene has no such
// panel, the button does nothing.
template <typename T> void On(T* panel, void (T::*handler)()) {
    if (panel != nullptr) {
        (panel->*handler)();
    }
}

// The shop's counterpart of On; it takes a callable instead of a method pointer so that an entry
// can pass its button's argument along.
template <typename Call> void OnShop(MenuManager& menu, const Call& call) {
    if (WeaponPanel* shop = menu.WeaponShop()) {
        call(*shop);
    }
}

// Every action a menu button can name, with what it runs.
const std::array<std::pair<std::string_view, Handler>, 32> Actions = {{
    {"SelectChar", [](MenuManager& m, const MenuAction& a) { m.SelectChar(a.argument); }},
    {"UnlockCharacter", [](MenuManager& m, const MenuAction&) { m.UnlockCharacter(); }},
    {"VideoUnlockCharacter", [](MenuManager& m, const MenuAction&) { m.VideoUnlockCharacter(); }},
    {"UpgradeHealth", [](MenuManager& m, const MenuAction&) { m.UpgradeHealth(); }},
    {"UpgradeWeaponTecnique", [](MenuManager& m, const MenuAction&) { m.UpgradeWeaponTecnique(); }},
    {"UpgradePunchPower", [](MenuManager& m, const MenuAction&) { m.UpgradePunchPower(); }},
    {"UpgradeKickPower", [](MenuManager& m, const MenuAction&) { m.UpgradeKickPower(); }},
    {"UpgradeAll", [](MenuManager& m, const MenuAction&) { m.UpgradeAll(); }},
    {"ChangeDifficulty", [](MenuManager& m, const MenuAction& a) { m.ChangeDifficulty(a.argument); }},
    {"SelectLevel", [](MenuManager& m, const MenuAction& a) { m.SelectLevel(a.argument); }},
    {"OpenPopupFreeCoin", [](MenuManager& m, const MenuAction&) { m.OpenPopupFreeCoin(); }},
    {"WatchVideoFreeCoin", [](MenuManager& m, const MenuAction&) { m.WatchVideoFreeCoin(); }},
    {"CloseFreeCoin",
     [](MenuManager& m, const MenuAction&) { menu_shared::SetActive(m.popupFreeCoins, false); }},
    {"OpenCloseCreditMenu", [](MenuManager& m, const MenuAction&) { m.OpenCloseCreditMenu(); }},
    {"PrivacyURL", [](MenuManager& m, const MenuAction&) { m.PrivacyURL(); }},
    {"PlayGame", [](MenuManager& m, const MenuAction&) { m.PlayGame(); }},
    {"OpenCloseUpgradePanel",
     [](MenuManager& m, const MenuAction& a) { m.OpenCloseUpgradePanel(a.nextObject.Get()); }},
    {"OpenCloseWeaponPanel",
     [](MenuManager& m, const MenuAction& a) { m.OpenCloseWeaponPanel(a.nextObject.Get()); }},
    {"OpenCloseSkillPanel",
     [](MenuManager& m, const MenuAction& a) { m.OpenCloseSkillPanel(a.nextObject.Get()); }},
    {"OnClickWeapon",
     [](MenuManager& m, const MenuAction& a) {
         // Capturing by reference works here because OnShop runs the call before it returns and
         // does not keep it.
         OnShop(m, [&](WeaponPanel& w) { w.OnClickWeapon(a.argument); });
     }},
    {"OnClickBtBuyCoin",
     [](MenuManager& m, const MenuAction&) { OnShop(m, [](WeaponPanel& w) { w.OnClickBtBuyCoin(); }); }},
    {"OnClickBtBuyVideo",
     [](MenuManager& m, const MenuAction&) { OnShop(m, [](WeaponPanel& w) { w.OnClickBtBuyVideo(); }); }},
    {"OnEquiq", [](MenuManager& m, const MenuAction&) { OnShop(m, [](WeaponPanel& w) { w.OnEquiq(); }); }},
    {"OnEquiqqed",
     [](MenuManager& m, const MenuAction&) { OnShop(m, [](WeaponPanel& w) { w.OnEquiqqed(); }); }},
    {"OnClickClaim",
     [](MenuManager& m, const MenuAction&) {
         On<DailyRewardControl>(m.DailyReward(), &DailyRewardControl::OnClickClaim);
     }},
    {"OnClickVideo",
     [](MenuManager& m, const MenuAction&) {
         On<DailyRewardControl>(m.DailyReward(), &DailyRewardControl::OnClickVideo);
     }},
    {"OnCloseDailyReward",
     [](MenuManager& m, const MenuAction&) {
         On<DailyRewardControl>(m.DailyReward(), &DailyRewardControl::OnClose);
     }},
    {"OnClickBuySuperBonus",
     [](MenuManager& m, const MenuAction&) {
         On<SuperBonusControl>(m.SuperBonus(), &SuperBonusControl::OnClickBuy);
     }},
    {"CloseSuperBonus",
     [](MenuManager& m, const MenuAction&) { menu_shared::SetActive(m.superBonus, false); }},
    {"loadLevel", [](MenuManager& m, const MenuAction&) { m.loadLevel(); }},
    // Opens the settings panel named by the button, or closes it.
    {"Settings",
     [](MenuManager&, const MenuAction& a) {
         // The new state comes from the panel's own active flag, so one action serves both the
         // button that opens a panel and the one that closes it.
         menu_shared::SetActive(a.nextObject, !menu_shared::IsActive(a.nextObject));
     }},
    {"None", [](MenuManager&, const MenuAction&) {}},
}};

// The match is exact, including case. Null means an unknown name: Fields turns that into a
// rejected field, and Run into doing nothing.
Handler FindAction(std::string_view name) {
    for (const auto& [actionName, handler] : Actions) {
        if (actionName == name) {
            return handler;
        }
    }
    return nullptr;
}

// A null object never matches, even when the reference is empty too; otherwise a button without a
// nextObject would count as leading to a panel the scene lacks.
bool Is(const engine::GameObject* object, const engine::Ref<engine::GameObject>& ref) {
    return object != nullptr && object == ref.Get();
}

} // namespace

void MenuAction::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("action", action);
    visitor.Field("argument", argument);
    visitor.Field("nextObject", nextObject);
    // The check has to follow the read of action above, and it runs only while reading, so writing
    // a component out never rejects it.
    if (visitor.IsReading() && FindAction(action) == nullptr) {
        visitor.Reject("action", "no menu action is named '" + action + "'");
    }
}

void MenuAction::Run(MenuManager& menu) const {
    if (Handler handler = FindAction(action)) {
        handler(menu, *this);
    }
}

// Connects each MenuAction in the world to the Button on the same object; an action whose object
// has no Button is passed over.
void MenuManager::BindButtons() {
    engine::Ref<MenuManager> self = this;
    for (MenuAction* action : GetWorld().FindObjectsOfType<MenuAction>(true)) {
        engine::Button* button = action->GetComponent<engine::Button>();
        if (button == nullptr) {
            continue;
        }
        engine::Ref<MenuAction> bound = action;
        // The handler can outlive this call, so it holds references and looks both up again at
        // each click instead of keeping raw pointers.
        button->AddClickHandler([self, bound] {
            MenuManager* menu = self.Get();
            const MenuAction* a = bound.Get();
            // Once a fight is starting, _playing makes all buttons bound here inert, so a late tap
            // cannot move the hero or the camera under StartFight.
            if (menu != nullptr && a != nullptr && !menu->_playing) {
                a->Run(*menu);
            }
        });
    }
}

// _characterInd is the hero on show and _tempCharacterInd the one to fall back to. The index is
// set before ChangeCharacter, as in PlayRequested, and nothing is rebuilt when the two already
// agree.
void MenuManager::SwitchBackToUnlockedHero() {
    if (_characterInd != _tempCharacterInd) {
        _characterInd = _tempCharacterInd;
        ChangeCharacter();
    }
}

// Sets an absolute rotation, so repeating a call changes nothing and Vec3(0) undoes any earlier
// turn. An empty line-up is ignored, but otherwise _characterInd must be a valid index into _chs.
void MenuManager::TurnHero(const engine::Vec3& euler) {
    if (engine::GameObject* hero = _chs.empty() ? nullptr : _chs[static_cast<size_t>(_characterInd)].Get()) {
        hero->transform().SetRotation(engine::QuatFromEuler(euler));
    }
}

void MenuManager::SetCameraOffset(const engine::Vec3& offset) {
    CamFollow* camera = cameraFollow.Get();
    if (camera == nullptr) {
        return;
    }
    // The menu's own view comes closer on a screen wider than 16:9, where the UI, scaled to the
    // screen's width and height alike, grows against the hero: he keeps his share of the picture.
    const float aspect = static_cast<float>(engine::Screen::Width()) /
                         static_cast<float>(std::max(1, engine::Screen::Height()));
    // This is a ratio, not a difference of aspects: 2400x1080 has an aspect of about 2.222, which
    // divided by 16:9 is 1.25, so wider is 0.25. At 16:9 or narrower it is 0 and the home view
    // stays put.
    const float wider = std::max(0.0f, aspect / WideScreenFrom - 1);
    // A zero offset is the callers' way of asking for the home view. The exact comparison works
    // because they pass a literal Vec3(0) for it.
    const bool home = offset == engine::Vec3(0);
    // Only the home view is adjusted: with wider at 0.25 the offset becomes x = -1.5. The offsets
    // of the panels go through unchanged on all screens.
    camera->offset = home ? engine::Vec3(-WideScreenDolly * wider, 0, 0) : offset;
}

// The same action opens and closes the panel, with nextObject taking the opposite state. All the
// work sits in the interstitial's callback, which finds the menu and the next panel again through
// references and gives up if the menu is gone.
void MenuManager::OpenCloseUpgradePanel(engine::GameObject* nextObject) {
    engine::Ref<MenuManager> self = this;
    engine::Ref<engine::GameObject> next = nextObject;
    menu_shared::Interstitial(PositionAds::menu_buy_character, [self, next] {
        MenuManager* menu = self.Get();
        if (menu == nullptr) {
            return;
        }
        menu->PlaySfx("CharSelect");
        // The hero must be settled before the panel is shown, so that a hero merely being looked
        // at is not the one on stage while upgrading.
        menu->SwitchBackToUnlockedHero();
        // Here shown is the state the panel is about to have, not the one it had: a closed panel
        // gives true.
        const bool shown = !menu_shared::IsActive(menu->upgradePanel);
        menu_shared::SetActive(menu->upgradePanel, shown);
        const engine::GameObject* n = next.Get();
        // Only the three known panels are switched; any other nextObject keeps its state.
        if (Is(n, menu->mainMenuButton) || Is(n, menu->skillPanelObject)) {
            menu_shared::SetActive(next, !shown);
        } else if (Is(n, menu->weaponPanel)) {
            menu_shared::SetActive(next, !shown);
            // Coming from the shop, the hero turns from the side view to the front and takes back
            // his weapon in use, in place of one he was only trying. Going back to the shop turns
            // him sideways again.
            menu->TurnHero(shown ? engine::Vec3(0) : SideView);
            if (shown) {
                menu->ShowWeaponInUse();
            }
        }
        // Opening always sets the camera, but closing resets it only when the main menu returns;
        // on the way to another panel it is left alone.
        if (shown) {
            menu->SetCameraOffset(UpgradePanelOffset);
        } else if (Is(n, menu->mainMenuButton)) {
            menu->SetCameraOffset(engine::Vec3(0));
        }
    });
}

// Null when the reference is empty or its object lacks the component; SkillTutorial and WeaponShop
// below follow the same rule, and their callers test for it.
SkillPanel* MenuManager::SkillShop() const {
    const engine::GameObject* panel = skillPanelObject.Get();
    return panel != nullptr ? panel->GetComponent<SkillPanel>() : nullptr;
}

TutorialController* MenuManager::SkillTutorial() const {
    const engine::GameObject* tutorial = _tutorialController.Get();
    return tutorial != nullptr ? tutorial->GetComponent<TutorialController>() : nullptr;
}

WeaponPanel* MenuManager::WeaponShop() const {
    const engine::GameObject* panel = weaponPanel.Get();
    return panel != nullptr ? panel->GetComponent<WeaponPanel>() : nullptr;
}

void MenuManager::ShowWeaponInUse() {
    if (WeaponPanel* shop = WeaponShop()) {
        // Goes through the shop's own selection, as a tap on the saved weapon would, so the shop's
        // state and the model in the hero's hand are changed by one path.
        shop->OnClickWeapon(shop->SavedWeapon());
    }
}

// Unlike the upgrade and skill panels, this one does not switch back to the fallback hero, and it
// toggles whatever nextObject it is given.
void MenuManager::OpenCloseWeaponPanel(engine::GameObject* nextObject) {
    engine::Ref<MenuManager> self = this;
    engine::Ref<engine::GameObject> next = nextObject;
    menu_shared::Interstitial(PositionAds::menu_buy_weapon, [self, next] {
        MenuManager* menu = self.Get();
        if (menu == nullptr) {
            return;
        }
        menu->PlaySfx("CharSelect");
        const bool shown = !menu_shared::IsActive(menu->weaponPanel);
        menu_shared::SetActive(menu->weaponPanel, shown);
        menu_shared::SetActive(next, !shown);
        if (shown) {
            menu->SetCameraOffset(ShopPanelOffset);
            menu->TurnHero(SideView);
            // The rest is the closing path; falling through would turn the hero back to the front
            // while the shop is open.
            return;
        }
        if (Is(next.Get(), menu->mainMenuButton)) {
            menu->SetCameraOffset(engine::Vec3(0));
        }
        menu->TurnHero(engine::Vec3(0));
        // Trying weapons in the shop can leave another one selected, so closing it returns to the
        // saved one.
        menu->ShowWeaponInUse();
    });
}

void MenuManager::OpenCloseSkillPanel(engine::GameObject* nextObject) {
    SwitchBackToUnlockedHero();
    // During the skill tutorial the panel opens without an interstitial. It is toggled before
    // ActiveTutorial is called, so the tutorial step finds the panel in its new state.
    if (isTutorialSkill) {
        ToggleSkillPanel(nextObject);
        if (TutorialController* tutorial = SkillTutorial()) {
            tutorial->ActiveTutorial();
        }
        return;
    }
    engine::Ref<MenuManager> self = this;
    engine::Ref<engine::GameObject> next = nextObject;
    menu_shared::Interstitial(PositionAds::menu_buy_weapon, [self, next] {
        if (MenuManager* menu = self.Get()) {
            menu->ToggleSkillPanel(next.Get());
        }
    });
}

// The shared part of both ways into the skill panel. nextObject may be null, in which case only
// the skill panel itself changes.
void MenuManager::ToggleSkillPanel(engine::GameObject* nextObject) {
    PlaySfx("CharSelect");
    const bool shown = !menu_shared::IsActive(skillPanelObject);
    menu_shared::SetActive(skillPanelObject, shown);
    if (nextObject != nullptr) {
        nextObject->SetActive(!shown);
    }
    // The hero is turned here only in the tutorial and only when the other panel is the weapon
    // shop: front view and weapon in use on opening, side view on returning to the shop.
    if (isTutorialSkill && Is(nextObject, weaponPanel)) {
        TurnHero(shown ? engine::Vec3(0) : SideView);
        if (shown) {
            ShowWeaponInUse();
        }
    }
    if (shown) {
        SetCameraOffset(ShopPanelOffset);
    } else if (Is(nextObject, mainMenuButton)) {
        SetCameraOffset(engine::Vec3(0));
    }
}

void MenuManager::PlayGame() {
    engine::Ref<MenuManager> self = this;
    menu_shared::Interstitial(PositionAds::menu_button_play, [self] {
        MenuManager* menu = self.Get();
        // The button handler has already tested _playing, but two taps can both pass it before the
        // first callback runs. Setting the flag before the sequence starts makes the second one
        // stop here. Without a current hero nothing starts.
        if (menu != nullptr && !menu->_playing && menu->_playerControl.Get() != nullptr) {
            menu->_playing = true;
            menu->StartSequence(menu->StartFight());
        }
    });
}

bool MenuManager::PlayLevel(int level, int heroId) {
    // A stored request counts like a running fight, so a second call cannot replace the hero or
    // level of one still waiting for the line-up.
    if (_playing || _playRequest) {
        return false;
    }
    // Out-of-range levels are pulled to the nearest end: 0 becomes 1 and 5000 becomes 999.
    // ChangeLevel comes after, since it works from the new _level.
    _level = std::clamp(level, 1, LastLevel);
    ChangeLevel();
    // The menu never shows: the fight starts as soon as the line-up stands.
    menu_shared::SetActive(canvasMenu, false);
    // The request is stored even when the heroes are ready, because PlayRequested takes the id
    // from here. The true returned below means the request was taken; whether a hero has that id
    // is found out only there.
    _playRequest = heroId;
    if (HeroesReady()) {
        PlayRequested();
    }
    return true;
}

// Turns the stored hero id into a line-up index and starts the fight with it. With ids 3 and 7 in
// the line-up, a request for 7 sets _characterInd to 1.
void MenuManager::PlayRequested() {
    const int heroId = _playRequest.value_or(-1);
    // Cleared before the search, so a request for an unknown id does not block a later PlayLevel.
    _playRequest.reset();
    for (int i = 0; i < HeroCount(); ++i) {
        if (Hero(i)->_id == heroId) {
            _characterInd = i;
            ChangeCharacter();
            _playing = true;
            StartSequence(StartFight());
            return;
        }
    }
    engine::Log::Error("the menu has no hero with id " + std::to_string(heroId));
    // PlayLevel has hidden the menu by now; without this the player would be left with no screen
    // to choose from.
    menu_shared::SetActive(canvasMenu, true);
}

// Runs in two parts: first the stage and menu are put away and the fight's objects shown, then it
// waits for the level's design and hands the hero over. Callers set _playing first and must have
// _characterInd and _playerControl on the chosen hero.
engine::Sequence MenuManager::StartFight() {
    PlaySfx("ButtonStart");
    for (int i = 0; i < HeroCount(); ++i) {
        // Leaves exactly one hero of the line-up active, the one at _characterInd.
        menu_shared::SetActive(_chs[static_cast<size_t>(i)], i == _characterInd);
    }
    // The fight plays the hero as the level expects him: facing along the level, his model straight.
    TurnHero(engine::Vec3(0));
    // The fight gives the hero his own weapon; the shop's model leaves his hand.
    if (WeaponPanel* shop = WeaponShop()) {
        shop->OnDeactiveWeapon();
    }
    // The first child is taken to be the model; a hero without children is skipped, as GetChild(0)
    // would have nothing to return.
    if (PlayerControl* hero = _playerControl.Get(); hero != nullptr && hero->transform().ChildCount() > 0) {
        hero->transform().GetChild(0)->SetLocalRotation(engine::QuatIdentity);
    }
    // Written directly because SetCameraOffset(Vec3(0)) means the menu's home view and would add
    // the wide-screen shift.
    if (CamFollow* camera = cameraFollow.Get()) {
        camera->offset = engine::Vec3(0); // the fight's camera keeps no menu view
    }
    menu_shared::SetActive(canvasMenu, false);
    menu_shared::SetActive(canvasGameplay, true);
    menu_shared::SetActive(touchSreenObject, true);
    menu_shared::SetActive(BGBlock, true);
    menu_shared::SetActive(readyTxt, true);
    if (GiveMeTheMusic* music = GetComponent<GiveMeTheMusic>()) {
        if (engine::AudioSource* source = music->Source()) {
            source->Stop();
        }
    }
    GamePlayManager* manager = _gamePlayManager.Get();
    if (manager == nullptr) {
        co_return;
    }
    // The design shown behind the menu may be another level's than the one chosen.
    manager->LoadDesignFor(GlobalVariables::_level);
    // Named: a scene change that destroys this sequence while it waits here would destroy a temporary
    // awaiter twice (a compiler fault with coroutine temporaries).
    engine::WaitUntil designReady{[this] {
        // A vanished manager or a failed load also ends the wait; waiting for success alone would
        // never finish in those cases.
        const GamePlayManager* m = _gamePlayManager.Get();
        return m == nullptr || m->DesignLoaded() || m->DesignFailed();
    }};
    co_await designReady;
    // Frames may have passed during the wait, so the pointer from before it may be stale and is
    // fetched again.
    manager = _gamePlayManager.Get();
    if (manager == nullptr || !manager->DesignLoaded()) {
        co_return;
    }
    // The player is made active before the fight canvas and its opening effect appear, so both
    // come up with the hero already in place.
    manager->ActivePlayer(_playerControl.Get());
    if (GamePlayMenu* menu = manager->_gamePlayMenu.Get()) {
        menu->ShowFightCanvas();
        menu->ActiveEffectStartGame();
    }
}

void MenuManager::loadLevel() {
    // A failed load is logged and leaves the menu as it is.
    (void)engine::SceneManager::LoadScene(GetWorld(), "Level");
}

void RegisterMenuComponents() {
    engine::ComponentRegistry::RegisterComponent<MenuManager>();
    engine::ComponentRegistry::RegisterComponent<UpgradeUI>();
    engine::ComponentRegistry::RegisterComponent<MenuAction>();
    engine::ComponentRegistry::RegisterComponent<WeaponPanel>();
    engine::ComponentRegistry::RegisterComponent<SkillPanel>();
    engine::ComponentRegistry::RegisterComponent<SkillSettings>();
    engine::ComponentRegistry::RegisterComponent<SkillPreview>();
    // This registers a kind through its own function instead of RegisterComponent; like the
    // component calls around it, it belongs before the menu's data is loaded.
    RegisterSkillPlayerSettingsKind();
    engine::ComponentRegistry::RegisterComponent<TutorialController>();
    engine::ComponentRegistry::RegisterComponent<DailyRewardControl>();
    engine::ComponentRegistry::RegisterComponent<SuperBonusControl>();
    RegisterFrontDoorComponents();
}

} // namespace game
