/*
 * Keeps the hero's power-up charge between 0 and 1 and mirrors it on the bar. Changes go through
 * SetFill, which clamps and draws, and then the glow is brought up to date. Gains, hits and the
 * steady drain also pass through AfterChange, which ends a running power-up when the charge
 * reaches 0. ResetUI empties the bar without ending a power-up.
 */
#include "game/level/power_up_script.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/control/player_control.h"
#include "game/fighter/character_control.h"
#include "game/level/game_play_manager.h"

#include <algorithm>

namespace game {

void PowerUpScript::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_powerUpInfoText", _powerUpInfoText);
    visitor.Field("_powerUpBar", _powerUpBar);
    visitor.Field("_dropValue", _dropValue);
    visitor.Field("_fullBarGlow", _fullBarGlow);
}

void PowerUpScript::Awake() {
    ResetUI();
}

void PowerUpScript::Update() {
    // The drain stops while the game is paused. At the default 0.04 per second a full bar lasts 25
    // seconds. An empty bar is skipped, so the drain runs AfterChange on the frame the charge
    // reaches 0 and not on later ones.
    if (_fill > 0 && engine::Time::TimeScale() > 0) {
        SetFill(_fill - _dropValue * engine::Time::DeltaTime());
        AfterChange();
    }
}

void PowerUpScript::ShowPowerUpInfo() {
    if (_powerUpInfoText) {
        _powerUpInfoText->gameObject().SetActive(true);
    }
}

void PowerUpScript::SetPowerUpBarValue(float amount) {
    SetFill(_fill + amount);
    PlayerControl* hero = _gamePlayManager ? _gamePlayManager->_playerControl.Get() : nullptr;
    // Comparing with exactly 1 works because SetFill clamps to that value. A hero already powered
    // up is not offered another.
    if (_fill == 1 && hero != nullptr && !hero->_poweredUp) {
        hero->_powerUpCharacter = true;
    }
    AfterChange();
}

void PowerUpScript::ResetUI() {
    if (_powerUpInfoText) {
        _powerUpInfoText->gameObject().SetActive(false);
    }
    SetFill(0);
    ShowGlow();
}

void PowerUpScript::SetFill(float fill) {
    _fill = std::clamp(fill, 0.0f, 1.0f);
    if (engine::Image* bar = _powerUpBar.Get()) {
        bar->SetFillAmount(_fill);
    }
}

void PowerUpScript::ShowGlow() {
    engine::GameObject* glow = _fullBarGlow.Get();
    KA_FAIL_NULL_MSG(glow, "the power-up bar needs its full-bar glow");
    const PlayerControl* hero = _gamePlayManager ? _gamePlayManager->_playerControl.Get() : nullptr;
    // Outside a power-up only a full bar glows. During one the glow stays until the charge is
    // gone.
    const bool show = _fill == 1 || (hero != nullptr && hero->_poweredUp && _fill > 0);
    // SetActive is called only on a change, since this runs each frame while the bar drains.
    if (glow->ActiveSelf() != show) {
        glow->SetActive(show);
    }
}

void PowerUpScript::AfterChange() {
    ShowGlow();
    PlayerControl* hero = _gamePlayManager ? _gamePlayManager->_playerControl.Get() : nullptr;
    // Exact zero is reliable here, again because of the clamp.
    if (hero == nullptr || !hero->_poweredUp || _fill != 0) {
        return;
    }
    if (CharacterControl* fighter = hero->GetComponent<CharacterControl>()) {
        fighter->PowerUpEnd();
    }
    if (_powerUpInfoText) {
        _powerUpInfoText->gameObject().SetActive(false);
    }
}

} // namespace game
