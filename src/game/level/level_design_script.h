#pragma once

#include "engine/core/component.h"

namespace game {

// One level's design: its waves, limits and kind. The fight reads whether it is a special-boss arena.
class LevelDesignScript : public engine::Behaviour {
    KA_COMPONENT(LevelDesignScript)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    bool _specialBossScene = false;
};

} // namespace game
