/*
 * Runs the exit popup, which freezes game time while it is shown. The Escape key and the
 * open/close buttons all go through OpenCloseMenu, which toggles on whether _menu is active once
 * the interstitial calls back; the exit button quits directly.
 */
#include "game/menu/exit_game_scr.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_codes.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/menu/menu_shared.h"

namespace game {

void ExitGameScr::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_menu", _menu);
    visitor.Field("_openCloseButtons", _openCloseButtons);
    visitor.Field("_exitButton", _exitButton);
}

void ExitGameScr::Awake() {
    // The popup starts hidden, so the first toggle opens it and records the time scale before
    // anything restores it.
    menu_shared::SetActive(_menu, false);
    engine::Ref<ExitGameScr> self = this;
    for (const engine::Ref<engine::Button>& button : _openCloseButtons) {
        if (engine::Button* b = button.Get()) {
            b->AddClickHandler([self] {
                if (ExitGameScr* exit = self.Get()) {
                    exit->OpenCloseMenu();
                }
            });
        }
    }
    if (engine::Button* b = _exitButton.Get()) {
        b->AddClickHandler([self] {
            if (ExitGameScr* exit = self.Get()) {
                exit->ExitGame();
            }
        });
    }
}

void ExitGameScr::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        return;
    }
    // A panel's own back button answers the key first; the popup is for the bare menu and itself.
    const engine::UiSystem* ui = GetWorld().GetSystem<engine::UiSystem>();
    // Without a UI system no panel can have taken the key, so the popup answers it.
    if (ui == nullptr || !ui->Navigation().CancelTaken()) {
        OpenCloseMenu();
    }
}

void ExitGameScr::OpenCloseMenu() {
    engine::Ref<ExitGameScr> self = this;
    menu_shared::Interstitial(PositionAds::menu_settings, [self] {
        ExitGameScr* exit = self.Get();
        if (exit == nullptr) {
            return;
        }
        // The state is read in the callback rather than at the press, so each callback acts on the
        // popup as it stands by then.
        if (menu_shared::IsActive(exit->_menu)) {
            menu_shared::SetActive(exit->_menu, false);
            engine::Time::SetTimeScale(exit->currentTimeScale);
        } else {
            // The scale has to be saved before it is zeroed, or closing would restore 0 and leave
            // time stopped. A game running at 0.5 goes to 0 and back to 0.5.
            exit->currentTimeScale = engine::Time::TimeScale();
            menu_shared::SetActive(exit->_menu, true);
            engine::Time::SetTimeScale(0);
        }
    });
}

void ExitGameScr::ExitGame() {
    engine::Log::Line("ExitGameScr: the player quits");
    engine::Application::Quit();
}

} // namespace game
