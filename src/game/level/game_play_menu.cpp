/*
 * Switches the level's screens on and off by their index in one list, and turns button presses
 * into pauses, revives, rewards and scene loads. Start ties the buttons to their methods. Many of
 * these go through an advertisement first and finish in its callback, which looks the menu up
 * again because it may be gone by then. The paths that leave the scene share _loading: LoadScene
 * sets it, WaitForLoad clears it, and no second load starts in between. Pausing sets the global
 * time scale to 0, and returning to the fight or loading a scene sets it back to 1.
 */
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/key_codes.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/control/player_control.h"
#include "game/data/global_variables.h"
#include "game/effects/fade_effects.h"
#include "game/effects/sound_player.h"
#include "game/level/controls_prompts.h"
#include "game/level/game_play_manager.h"
#include "game/level/hud_script.h"
#include "game/level/level_end_screens.h"
#include "game/services/ads_manager.h"

namespace game {
namespace {

// Without the ad front (a scene started on its own) the button acts at once, as it does when no
// interstitial is available.
void Interstitial(PositionAds position, std::function<void()> done) {
    // With an ad manager, done may run long after this returns, so callers put everything that
    // must follow the advertisement inside it.
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowInterstial(position, std::move(done));
    } else if (done) {
        // The test above matters because calling an empty std::function throws.
        done();
    }
}

// Unlike Interstitial, this has no fallback: without an ad manager the reward is dropped, so
// nothing is granted for a video that was not shown.
void RewardedVideo(std::function<void()> reward, const std::string& placement) {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowRewardVideo(std::move(reward), placement);
    }
}

// A reference that resolves to no button is skipped and its handler dropped, so a scene may leave
// a button unassigned.
template <typename T> void Wire(const engine::Ref<T>& button, std::function<void()> handler) {
    if (engine::Button* b = button.Get()) {
        b->AddClickHandler(std::move(handler));
    }
}

} // namespace

void GamePlayMenu::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_uIfader", _uIfader);
    visitor.Field("_menus", _menus);
    visitor.Field("buttonNoThanks", buttonNoThanks);
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("blockBG", blockBG);
    visitor.Field("readyImage", readyImage);
    visitor.Field("FightImage", FightImage);
    visitor.Field("targetEffect", targetEffect);
    visitor.Field("timeEffect", timeEffect);
    visitor.Field("nextLevelButton", nextLevelButton);
    visitor.Field("videoButton", videoButton);
    visitor.Field("coinOriginTransform", coinOriginTransform);
    visitor.Field("_pauseButton", _pauseButton);
    visitor.Field("_resumeButton", _resumeButton);
    visitor.Field("_menuButtons", _menuButtons);
    visitor.Field("_restartButtons", _restartButtons);
    visitor.Field("_reviveOrangeButton", _reviveOrangeButton);
    visitor.Field("_reviveVideoButton", _reviveVideoButton);
    visitor.Field("_revivePriceText", _revivePriceText);
    visitor.Field("_waveItemButtons", _waveItemButtons);
    visitor.Field("_waveOfferCloseButton", _waveOfferCloseButton);
    visitor.Field("_rateAcceptButton", _rateAcceptButton);
    visitor.Field("_rateDeclineButton", _rateDeclineButton);
    // Written as a negated range so that NaN is rejected too: both comparisons fail for NaN,
    // whereas testing for below 0 or above 10 would let it through. The check runs only while
    // reading.
    if (visitor.IsReading() && !(timeEffect >= 0 && timeEffect <= 10)) {
        visitor.Reject("timeEffect", "must be from 0 to 10 seconds");
    }
}

void GamePlayMenu::Awake() {
    if (UIFader* fader = _uIfader.Get()) {
        // The fader's object is switched on before the fade is requested, whatever state the scene
        // stored it in.
        fader->gameObject().SetActive(true);
        fader->Fade(UIFader::FadeIn, 1, 0.3f);
    }
}

void GamePlayMenu::Start() {
    Wire(_pauseButton, [this] { PauseMenu(); });
    Wire(_resumeButton, [this] { ResumeGame(); });
    for (const auto& button : _menuButtons) {
        Wire(button, [this] { GoToMenu(); });
    }
    for (const auto& button : _restartButtons) {
        Wire(button, [this] { RestartLevel(); });
    }
    Wire(_reviveOrangeButton, [this] { ReviveForOrange(); });
    Wire(_reviveVideoButton, [this] { WatchVideoToRevive(); });
    Wire(nextLevelButton, [this] { NextLevel(); });
    Wire(videoButton, [this] { WatchVideoToDoubleOrange(); });
    for (size_t item = 0; item < _waveItemButtons.size(); ++item) {
        // The index is captured by value, so each button keeps its own position in the list. A
        // reference would point at the loop variable, which is gone by the time of a click.
        Wire(_waveItemButtons[item], [this, item] {
            if (GamePlayManager* manager = _gamePlayManager.Get()) {
                manager->OnClickWaveItem(static_cast<int>(item));
            }
        });
    }
    Wire(_waveOfferCloseButton, [this] {
        if (GamePlayManager* manager = _gamePlayManager.Get()) {
            manager->OnCloseSuggestionPopup();
        }
    });
    for (const bool accept : {true, false}) {
        // One loop wires both answers: the accept button passes true to OnClickStar and the
        // decline button passes false.
        Wire(accept ? _rateAcceptButton : _rateDeclineButton, [this, accept] {
            if (GamePlayManager* manager = _gamePlayManager.Get()) {
                manager->OnClickStar(accept);
            }
        });
    }
    if (engine::GameObject* decline = buttonNoThanks.Get()) {
        // buttonNoThanks refers to a game object, so its button component is looked up here. It
        // does the same as the next-level button.
        Wire(engine::Ref<engine::Button>(decline->GetComponent<engine::Button>()), [this] { NextLevel(); });
    }
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBanner();
    }
}

void GamePlayMenu::Update() {
    // Escape, and a controller's Start (which the platform reports as Escape), is the pause button.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        return;
    }
    // A controller's Back is also Escape: while the controls prompts show, it skips them instead.
    if (engine::Input::GetKeyDown(engine::PadKey(engine::PadButton::Back))) {
        const auto* prompts = GetWorld().FindObjectOfType<ControlsPrompts>();
        if (prompts != nullptr && prompts->TakesBackButton()) {
            return;
        }
    }
    // The else keeps one press to one action. Without an ad manager PauseMenu opens the pause
    // screen at once, and a separate second test could then undo it in the same frame. With
    // neither screen open, as on the game over screen, the press does nothing.
    if (MenuIsAlreadyOpen(Pause)) {
        ResumeGame();
    } else if (MenuIsAlreadyOpen(FightHud)) {
        PauseMenu();
    }
}

void GamePlayMenu::OnApplicationPause(bool paused) {
    const GamePlayManager* manager = _gamePlayManager.Get();
    // Leaving the application pauses only a running fight: the hero is active, the fight screen is
    // open, and no game over, offer or scene load is in the way. Coming back (paused is false)
    // changes nothing, so the player resumes by hand.
    if (!paused || manager == nullptr || !manager->HeroActivated() || manager->_gameOver ||
        manager->OfferShown() || !MenuIsAlreadyOpen(FightHud) || _loading) {
        return;
    }
    // No advertisement here: the player is away.
    PlaySfx("Pick");
    CloseAllMenus();
    OpenMenu(Pause);
    engine::Time::SetTimeScale(0);
}

void GamePlayMenu::PlaySfx(const char* name) {
    if (GamePlayManager* manager = _gamePlayManager.Get()) {
        if (MakeNoise* noise = manager->_makeNoise.Get()) {
            noise->PlaySFX(name);
        }
    }
}

// Opens a screen on top of whatever is already active, which lets FightHud and FightLayer show
// together. Callers that want to replace the current screen call CloseAllMenus first. An index
// outside the list or an empty entry is ignored.
void GamePlayMenu::OpenMenu(int index) {
    if (index >= 0 && index < static_cast<int>(_menus.size())) {
        if (engine::GameObject* screen = _menus[index].Get()) {
            screen->SetActive(true);
        }
    }
}

void GamePlayMenu::CloseAllMenus() {
    for (const auto& menu : _menus) {
        if (engine::GameObject* screen = menu.Get()) {
            screen->SetActive(false);
        }
    }
}

// Reads the screen's own active flag, so the screens themselves hold the menu state and no
// separate record can drift from them. An index outside the list counts as closed.
bool GamePlayMenu::MenuIsAlreadyOpen(int index) const {
    if (index < 0 || index >= static_cast<int>(_menus.size())) {
        return false;
    }
    const engine::GameObject* screen = _menus[index].Get();
    return screen != nullptr && screen->ActiveSelf();
}

// Shared by HUDMenu and ResumeGame, which both return early if the fight screen is already open,
// so a running fight does not have its texts cleared or its hero held again.
void GamePlayMenu::ShowHud() {
    PlaySfx("Pick");
    CloseAllMenus();
    OpenMenu(FightHud);
    OpenMenu(FightLayer);
    if (GamePlayManager* manager = _gamePlayManager.Get()) {
        if (HUDScript* hud = manager->_hUDScript.Get()) {
            hud->ClearInfoTexts();
        }
        if (PlayerControl* hero = manager->_playerControl.Get()) {
            hero->HoldForFirstInput();
        }
    }
    // Undoes the 0 set by pausing; without it the fight screen would show over a frozen game.
    engine::Time::SetTimeScale(1);
}

// Goes to the fight screen without an advertisement, unlike ResumeGame.
void GamePlayMenu::HUDMenu() {
    if (MenuIsAlreadyOpen(FightHud)) {
        return;
    }
    ShowHud();
}

void GamePlayMenu::PauseMenu() {
    const GamePlayManager* manager = _gamePlayManager.Get();
    // The offer between waves already holds the game still, and resuming would start it behind the
    // offer.
    if (MenuIsAlreadyOpen(Pause) || (manager != nullptr && (manager->_gameOver || manager->OfferShown())) ||
        _loading) {
        return;
    }
    // The callback holds a reference instead of this, since the menu may be destroyed before the
    // advertisement ends; Get then gives null.
    engine::Ref<GamePlayMenu> self = this;
    Interstitial(PositionAds::gameplay_settings, [self] {
        GamePlayMenu* menu = self.Get();
        const GamePlayManager* manager = menu != nullptr ? menu->_gamePlayManager.Get() : nullptr;
        // The fight may have ended while the advertisement showed.
        if (menu == nullptr || menu->_loading || (manager != nullptr && manager->_gameOver)) {
            return;
        }
        menu->PlaySfx("Pick");
        menu->CloseAllMenus();
        menu->OpenMenu(Pause);
        // Time is frozen here, together with opening the screen, so a callback that gives up above
        // does not leave the game stopped with no pause screen to resume from.
        engine::Time::SetTimeScale(0);
    });
}

void GamePlayMenu::ResumeGame() {
    if (MenuIsAlreadyOpen(FightHud)) {
        return;
    }
    engine::Ref<GamePlayMenu> self = this;
    Interstitial(PositionAds::gameplay_settings, [self] {
        // A load that began in the meantime wins: showing the fight screen again would only
        // disturb the scene change.
        if (GamePlayMenu* menu = self.Get(); menu != nullptr && !menu->_loading) {
            menu->ShowHud();
        }
    });
}

void GamePlayMenu::GameOverMenu() {
    if (MenuIsAlreadyOpen(GameOverScreen)) {
        return;
    }
    CloseAllMenus();
    OpenMenu(GameOverScreen);
    // The price is written once, as the screen opens: half of the level's orange count at that
    // moment. Later calls return early and leave the text alone.
    if (engine::Text* price = _revivePriceText.Get()) {
        if (const GamePlayManager* manager = _gamePlayManager.Get()) {
            price->SetText(std::to_string(manager->_levelOrangeCount / 2));
        }
    }
}

void GamePlayMenu::LevelCompletedMenu() {
    if (MenuIsAlreadyOpen(Reward)) {
        return;
    }
    CloseAllMenus();
    OpenMenu(Reward);
}

void GamePlayMenu::ReviveForOrange() {
    GamePlayManager* manager = _gamePlayManager.Get();
    // Only a hero who is down is revived (and charged): a second press finds him standing.
    if (manager == nullptr || !manager->_gameOver || manager->_levelCompleted) {
        return;
    }
    manager->PayForRevive();
    manager->RevivePlayer();
}

// Nothing is checked before the video. Revive makes the checks when the reward arrives, because
// the level's state may have changed while the video ran.
void GamePlayMenu::WatchVideoToRevive() {
    engine::Ref<GamePlayMenu> self = this;
    RewardedVideo(
        [self] {
            if (GamePlayMenu* menu = self.Get()) {
                menu->Revive();
            }
        },
        "Revive_Player");
}

void GamePlayMenu::Revive() {
    GamePlayManager* manager = _gamePlayManager.Get();
    // Only a fallen hero in an unfinished level is revived, so a reward that arrives late or twice
    // finds _gameOver cleared or a load running and does nothing.
    if (manager != nullptr && manager->_gameOver && !manager->_levelCompleted && !_loading) {
        manager->RevivePlayer();
    }
}

void GamePlayMenu::GoToMenu() {
    engine::Ref<GamePlayMenu> self = this;
    Interstitial(PositionAds::gameplay_settings, [self] {
        if (GamePlayMenu* menu = self.Get()) {
            // LoadScene itself turns the request down if another load is running.
            menu->LoadScene(MenuScene);
        }
    });
}

void GamePlayMenu::RestartLevel() {
    engine::Ref<GamePlayMenu> self = this;
    Interstitial(PositionAds::gameplay_settings, [self] {
        if (GamePlayMenu* menu = self.Get()) {
            menu->RestartLevelExecute();
        }
    });
}

void GamePlayMenu::NextLevel() {
    engine::Ref<GamePlayMenu> self = this;
    Interstitial(PositionAds::gameplay_win, [self] {
        if (GamePlayMenu* menu = self.Get()) {
            menu->NextLevelExecute();
        }
    });
}

void GamePlayMenu::RestartLevelExecute() {
    // The level of a load already on its way stays the one it loads.
    if (_loading) {
        return;
    }
    if (const GamePlayManager* manager = _gamePlayManager.Get()) {
        // The level number must be stored before the load starts, since both restarting and moving
        // on load the same "Level" scene and differ only in this value.
        GlobalVariables::_level = manager->_currentLevel;
    }
    LoadScene("Level");
}

void GamePlayMenu::NextLevelExecute() {
    // Checked before the level number is touched, so two quick presses cannot change the target of
    // a load already under way.
    if (_loading) {
        return;
    }
    if (const GamePlayManager* manager = _gamePlayManager.Get()) {
        // From level 3 this stores 4, and a second call during the load stops above.
        GlobalVariables::_level = manager->_currentLevel + 1;
    }
    LoadScene("Level");
}

void GamePlayMenu::LoadScene(const std::string& name) {
    if (_loading) {
        engine::Log::Line("GamePlayMenu: a scene load is already running; " + name + " is not loaded");
        return;
    }
    _loading = true;
    // The time scale is global, so the 0 left by the pause screen would otherwise carry over into
    // the next scene.
    engine::Time::SetTimeScale(1);
    PlaySfx("Pick");
    StartSequence(WaitForLoad(engine::SceneManager::LoadSceneAsync(GetWorld(), name)));
    if (UIFader* fader = _uIfader.Get()) {
        fader->gameObject().SetActive(true);
        fader->Fade(UIFader::FadeOut, 0.5f, 0.5f);
    }
}

// The operation is taken by value, so the coroutine shares ownership of it for as long as it
// waits. A null operation counts as finished, which frees _loading again.
engine::Sequence GamePlayMenu::WaitForLoad(std::shared_ptr<engine::AsyncOperation> load) {
    // A named awaiter: the new scene destroys this sequence while it waits here, and a temporary
    // awaiter would then be destroyed twice (a compiler fault with coroutine temporaries).
    engine::WaitUntil loaded{[load] { return load == nullptr || load->isDone; }};
    co_await loaded;
    // A load that did not happen (a broken scene) leaves this one running; the buttons work again.
    _loading = false;
}

void GamePlayMenu::WatchVideoToDoubleOrange() {
    if (_doubled) {
        return;
    }
    engine::Ref<GamePlayMenu> self = this;
    RewardedVideo(
        [self] {
            GamePlayMenu* menu = self.Get();
            // Tested again because two videos can be requested before the first reward arrives;
            // only the first one doubles the oranges.
            if (menu == nullptr || menu->_doubled) {
                return;
            }
            menu->_doubled = true;
            if (GamePlayManager* manager = menu->_gamePlayManager.Get()) {
                manager->DoubleOranges();
                if (LevelCompletedScript* screen = manager->_levelCompletedScript.Get()) {
                    if (const engine::GameObject* origin = menu->coinOriginTransform.Get()) {
                        screen->PlayEffectCoins(*origin);
                    }
                }
            }
            if (engine::Button* video = menu->videoButton.Get()) {
                video->SetInteractable(false);
            }
            // The next level now follows by itself after a short wait, so the button that would
            // start it early is disabled too.
            if (engine::Button* next = menu->nextLevelButton.Get()) {
                next->SetInteractable(false);
            }
            menu->StartSequence(menu->NextLevelLater());
        },
        "Double_Coins");
}

// Goes straight to NextLevelExecute, so no interstitial follows the rewarded video. If another
// load began during the wait, that method returns without effect.
engine::Sequence GamePlayMenu::NextLevelLater() {
    _nextLevelPending = true;
    co_await engine::WaitForSeconds{NextLevelAfterDoubleSeconds};
    _nextLevelPending = false;
    NextLevelExecute();
}

void GamePlayMenu::DoubleCoins() {
    if (GamePlayManager* manager = _gamePlayManager.Get()) {
        manager->DoubleOranges();
    }
}

// Shows the banner even when the target is missing; it then stays at its current position.
void GamePlayMenu::ShowAtTarget(engine::GameObject& banner, int target) {
    banner.SetActive(true);
    if (target >= static_cast<int>(targetEffect.size())) {
        return;
    }
    const engine::GameObject* at = targetEffect[target].Get();
    auto* rect = banner.GetComponent<engine::RectTransform>();
    const auto* atRect = at != nullptr ? at->GetComponent<engine::RectTransform>() : nullptr;
    if (rect != nullptr && atRect != nullptr) {
        rect->SetAnchoredPosition(atRect->AnchoredPosition());
    }
}

void GamePlayMenu::MoveToTarget(engine::GameObject& banner, int target, bool hideAtEnd) {
    auto* rect = banner.GetComponent<engine::RectTransform>();
    const engine::GameObject* at =
        target < static_cast<int>(targetEffect.size()) ? targetEffect[target].Get() : nullptr;
    const auto* atRect = at != nullptr ? at->GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr || atRect == nullptr) {
        // With nothing to move or nowhere to go, the end state is applied at once: hidden for an
        // exit, visible for an entrance.
        banner.SetActive(!hideAtEnd);
        return;
    }
    const engine::Vec2 from = rect->AnchoredPosition();
    const engine::Vec2 to = atRect->AnchoredPosition();
    engine::Ref<engine::GameObject> object = &banner;
    // k blends the two positions: from -800 to 0, a k of 0.25 gives -600. An entrance uses
    // OutBack, which runs a little past the target before settling, while an exit moves evenly and
    // hides the banner on arrival.
    engine::Tweens::Value(rect, 0.0f, 1.0f, timeEffect,
                          [rect, from, to](float k) { rect->SetAnchoredPosition(from + (to - from) * k); })
        .SetEase(hideAtEnd ? engine::Ease::Linear : engine::Ease::OutBack)
        .OnComplete([object, hideAtEnd] {
            if (engine::GameObject* o = object.Get(); o != nullptr && hideAtEnd) {
                o->SetActive(false);
            }
        });
}

// Opens the same two screens as ShowHud, but plays no sound and leaves the info texts, the hero
// and the time scale alone.
void GamePlayMenu::ShowFightCanvas() {
    CloseAllMenus();
    OpenMenu(FightHud);
    OpenMenu(FightLayer);
}

void GamePlayMenu::ActiveEffectStartGame() {
    StartSequence(Intro());
}

// Targets 0, 1 and 2 serve as the start, resting and exit places for both banners. References are
// resolved again after each wait, because the objects may have been destroyed meanwhile.
engine::Sequence GamePlayMenu::Intro() {
    if (engine::Image* block = blockBG.Get()) {
        block->gameObject().SetActive(true);
        engine::Tweens::Fade(*block, 0.75f, timeEffect);
    }
    if (engine::GameObject* ready = readyImage.Get()) {
        ShowAtTarget(*ready, 0);
        MoveToTarget(*ready, 1, false);
    }
    // Covers the move plus one second at rest. With a timeEffect of 0.5, the ready banner leaves
    // and the fight banner enters at 1.5 seconds, and the fight banner leaves at 3.
    co_await engine::WaitForSeconds{timeEffect + 1};
    if (engine::GameObject* ready = readyImage.Get()) {
        MoveToTarget(*ready, 2, true);
    }
    if (engine::GameObject* fight = FightImage.Get()) {
        ShowAtTarget(*fight, 0);
        MoveToTarget(*fight, 1, false);
    }
    co_await engine::WaitForSeconds{timeEffect + 1};
    if (engine::Image* block = blockBG.Get()) {
        engine::Ref<engine::Image> blockRef = block;
        // The backdrop is switched off only once it has faded out, so it does not vanish abruptly.
        engine::Tweens::Fade(*block, 0, timeEffect).OnComplete([blockRef] {
            if (engine::Image* b = blockRef.Get()) {
                b->gameObject().SetActive(false);
            }
        });
    }
    if (engine::GameObject* fight = FightImage.Get()) {
        MoveToTarget(*fight, 2, true);
    }
}

} // namespace game
