#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class GamePlayManager;

// A skill button of the fight's skill bar: a click asks the level for skill `_index`.
class SkillButton : public engine::Behaviour {
    KA_COMPONENT(SkillButton)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    // Shows the pressed state while a pointer holds the button.
    void LateUpdate() override;

    engine::Ref<GamePlayManager> _gamePlayManager;
    int _index = 0;

private:
    engine::Color _colour{1, 1, 1, 1};
    bool _pressedShown = false;
};

// Fires the skill bar's places from the digit keys 1 to 4 (a controller's skill buttons arrive as the
// same keys), through the same press as a touch.
class SkillBarKeys : public engine::Behaviour {
    KA_COMPONENT(SkillBarKeys)
public:
    static constexpr int PlaceCount = 4;
    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;

    engine::Ref<GamePlayManager> _gamePlayManager;
};

// The seconds left of a cooldown, written over its overlay while the overlay fills down.
class CooldownLabel : public engine::Behaviour {
    KA_COMPONENT(CooldownLabel)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void LateUpdate() override;
    // The cooldown that starts now lasts `seconds`.
    void Begin(float seconds) { _seconds = seconds; }

    engine::Ref<engine::Image> _overlay;
    engine::Ref<engine::Text> _text;
    float _seconds = 0;

private:
    int _shown = -1;
};

void RegisterSkillBarComponents();

} // namespace game
