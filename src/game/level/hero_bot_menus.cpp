// The bot's hands on the fight's screens: it reads what a player sees (which screen is up, which
// button is there, the advertisement's close button) and taps it with a finger through the UI, as a
// player would.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/level/game_play_manager.h"
#include "game/level/hero_bot.h"
#include "game/level/level_end_screens.h"
#include "game/services/ad_overlay.h"

namespace game {

namespace {

// A finger of its own, so the bot never takes over the mouse of a window.
constexpr int64_t BotFinger = 4242;
// How long a person takes to read a screen before tapping it.
constexpr int ReadFrames = 40;
// A tap that brought nothing (no video to watch) is tried again after this long.
constexpr int RetryFrames = 150;
// A person keen to go on revives a few times, then lets a level that is too hard for the hero go.
constexpr int MaxRevivesPerLevel = 3;

bool Tappable(const engine::Button* button) {
    return button != nullptr && button->IsActiveAndEnabled() && button->IsInteractable();
}

} // namespace

bool HeroBot::TapButton(engine::Button* button) {
    engine::UiSystem* ui = _world.GetSystem<engine::UiSystem>();
    const auto* rect = button != nullptr ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (ui == nullptr || rect == nullptr || !Tappable(button)) {
        return false;
    }
    const engine::Vec2 at = rect->ScreenRect().Center();
    // A finger on something that covers the button (a popup, the screen fading in) would miss it.
    const engine::Graphic* hit = ui->Raycast(_world, at);
    bool reaches = false;
    for (const engine::Transform* t = hit != nullptr ? &hit->gameObject().transform() : nullptr; t != nullptr;
         t = t->Parent()) {
        reaches = reaches || &t->gameObject() == &button->gameObject();
    }
    if (!reaches) {
        return false;
    }
    ui->QueuePointer({BotFinger, engine::PointerPhase::Down, at});
    ui->QueuePointer({BotFinger, engine::PointerPhase::Up, at});
    return true;
}

bool HeroBot::TapAfterReading(engine::Button* button, int frame) {
    if (_screenSeenAt < 0) {
        _screenSeenAt = frame;
    }
    if (frame < _screenSeenAt + ReadFrames || frame < _nextTap || !TapButton(button)) {
        return false;
    }
    _nextTap = frame + RetryFrames;
    return true;
}

bool HeroBot::UseMenus(engine::InputState& state, int frame) {
    const engine::GameObject* advertisement = ShownAdvertisement(_world);
    if (advertisement != nullptr) {
        ReleaseEverything(state);
        // What lies under it is read again once it is gone.
        _screenSeenAt = -1;
        // A video is watched to its end for its reward; anything else is closed once it lets us.
        const engine::GameObject* close = _world.FindByPath(advertisement->Path() + "/Close", false);
        if (!_watchingVideo && close != nullptr && close->ActiveInHierarchy()) {
            (void)TapButton(close->GetComponent<engine::Button>());
        }
        return true;
    }
    _watchingVideo = false;

    for (const std::unique_ptr<Screen>& screen : _screens) {
        if (screen->Play(*this, frame)) {
            ReleaseEverything(state);
            return true;
        }
    }

    GamePlayMenu* menu = _world.FindObjectOfType<GamePlayMenu>();
    if (menu == nullptr || menu->Loading()) {
        _screenSeenAt = -1;
        return menu != nullptr;
    }
    engine::Button* choice = nullptr;
    const GamePlayManager* manager = menu->_gamePlayManager.Get();
    if (manager != nullptr && manager->RatingShown()) {
        // The rating request lies over the reward screen: not now.
        choice = menu->_rateDeclineButton.Get();
    } else if (manager != nullptr && manager->OfferShown()) {
        // The offer between waves: on with the fight.
        choice = menu->_waveOfferCloseButton.Get();
    } else if (menu->MenuIsAlreadyOpen(GamePlayMenu::GameOverScreen)) {
        if (manager != nullptr && manager->_currentLevel != _revivesLevel) {
            _revivesLevel = manager->_currentLevel;
            _revivesAsked = 0;
        }
        choice = _revivesAsked < MaxRevivesPerLevel ? menu->_reviveVideoButton.Get() : nullptr;
        // A campaign goes back to the menu to shop and try again.
        for (const engine::Ref<engine::Button>& back : menu->_menuButtons) {
            if (choice == nullptr && _backToMenuAfterLosing && Tappable(back.Get())) {
                choice = back.Get();
            }
        }
    } else if (menu->MenuIsAlreadyOpen(GamePlayMenu::Reward)) {
        choice = menu->Doubled() ? nullptr : menu->videoButton.Get();
    } else if (menu->MenuIsAlreadyOpen(GamePlayMenu::Pause)) {
        choice = menu->_resumeButton.Get();
    } else {
        _screenSeenAt = -1;
        return false;
    }
    ReleaseEverything(state);
    if (TapAfterReading(choice, frame)) {
        _watchingVideo = choice == menu->_reviveVideoButton.Get() || choice == menu->videoButton.Get();
        _revivesAsked += choice == menu->_reviveVideoButton.Get() ? 1 : 0;
    }
    return true;
}

void HeroBot::ReleaseEverything(engine::InputState& state) {
    _keys.clear();
    const auto release = [&state](int key) {
        if (state.GetKey(key)) {
            state.ReleaseKey(key);
        }
    };
    for (const int key : BotButtonKeys) {
        release(key);
    }
    for (const int key : {engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow, engine::KeyCode::UpArrow,
                          engine::KeyCode::DownArrow}) {
        release(key);
    }
    state.SetAxis(engine::Axis::LeftRight, 0);
    state.SetAxis(engine::Axis::UpDown, 0);
}

} // namespace game
