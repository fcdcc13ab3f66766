#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace engine {
class Button;
}

namespace game {

// The back key (Escape, a controller's Start) asks before the game quits: it opens the exit popup,
// stopping time, and a second press (or the popup's stay button) closes it again with the time scale
// that was in force before.
class ExitGameScr : public engine::Behaviour {
    KA_COMPONENT(ExitGameScr)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Update() override;

    // Opens the popup or closes it, after the settings interstitial.
    void OpenCloseMenu();
    void ExitGame();

    engine::Ref<engine::GameObject> _menu;
    float currentTimeScale = 1;
    // Buttons that open or close the popup (the settings' exit entry, the popup's stay), and its quit.
    std::vector<engine::Ref<engine::Button>> _openCloseButtons;
    engine::Ref<engine::Button> _exitButton;
};

} // namespace game
