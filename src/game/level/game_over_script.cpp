/*
 * Writes the number of collected oranges into the text reference that Fields exposes; without a
 * text the call has no effect, and the other arguments are ignored.
 */
#include "game/level/game_over_script.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

#include <string>

namespace game {

void GameOverScript::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_collectedOrangesText", _collectedOrangesText);
}

void GameOverScript::FillValues(float percent, int collected, int total, bool secondChanceUsed,
                                int reviveForOrangeCount) {
    (void)percent;
    (void)total;
    (void)secondChanceUsed;
    (void)reviveForOrangeCount;
    if (engine::Text* text = _collectedOrangesText.Get()) {
        text->SetText(std::to_string(collected));
    }
}

} // namespace game
