#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace game {

// The game-over screen's summary: the oranges the run collected.
class GameOverScript : public engine::Behaviour {
    KA_COMPONENT(GameOverScript)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    // Only `collected` is shown; the rest is kept in the call for the screen's later layouts.
    void FillValues(float percent, int collected, int total, bool secondChanceUsed, int reviveForOrangeCount);

    engine::Ref<engine::Text> _collectedOrangesText;
};

} // namespace game
