/*
 * Holds positions within the play area's limits and finds the stage of the current world, giving
 * null when there is no world.
 */
#include "game/fighter/fight_stage.h"

#include "engine/core/world.h"

#include <algorithm>

namespace game {

engine::Vec3 FightStage::InsidePlayArea(engine::Vec3 position, bool alongLevel, float margin) const {
    position.x = std::clamp(position.x, std::min(_up, _down), std::max(_up, _down));
    if (alongLevel) {
        const float left = _left + margin;
        const float right = _right - margin;
        // Limits -10 and 10 with margin 12 give left 2 and right -2, so z becomes 0.
        position.z = left <= right ? std::clamp(position.z, left, right) : (left + right) * 0.5f;
    }
    return position;
}

FightStage* FindFightStage() {
    engine::World* world = engine::World::CurrentOrNull();
    return world != nullptr ? world->FindObjectOfType<FightStage>(true) : nullptr;
}

} // namespace game
