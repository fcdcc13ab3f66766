#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace game {

class CharacterControl;
class GamePlayManager;

// Starts a test arena: on its first frame it activates the fighters as the level activation does.
// The hero then plays through his own PlayerControl, like in a level.
class ArenaDriver : public engine::Behaviour {
    KA_COMPONENT(ArenaDriver)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;

    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<CharacterControl> _hero;
    std::vector<engine::Ref<CharacterControl>> _enemies;
    bool _activated = false;

private:
    void Activate();
};

} // namespace game
