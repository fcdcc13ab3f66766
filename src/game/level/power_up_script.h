#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class GamePlayManager;

// The hero's power-up bar: striking enemies fills it, being hit drains it, and it runs down slowly on
// its own. A full bar lets the hero power up; while powered up, an empty bar ends the power-up.
class PowerUpScript : public engine::Behaviour {
    KA_COMPONENT(PowerUpScript)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Update() override;

    // Adds `amount` to the charge (negative drains), clamped to [0, 1].
    void SetPowerUpBarValue(float amount);
    // The hero's power-up has begun: its text shows until the bar is reset.
    void ShowPowerUpInfo();
    // Hides the info text and empties the bar.
    void ResetUI();
    float Fill() const { return _fill; }

    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<engine::Text> _powerUpInfoText;
    engine::Ref<engine::Image> _powerUpBar;
    float _dropValue = 0.04f;
    // Shown while the bar is full or the hero is powered up: the bar glows.
    engine::Ref<engine::GameObject> _fullBarGlow;

private:
    void SetFill(float fill);
    void AfterChange();
    void ShowGlow();
    // The charge is kept here as well as on the bar, so the fight works without a bar on screen.
    float _fill = 0;
};

} // namespace game
