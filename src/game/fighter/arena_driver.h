#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace game {

class CharacterControl;
class GamePlayManager;

// Drives a test arena: on its first frame it activates the fighters (as the level activation does)
// and from then on walks, turns, jumps, punches, kicks, grabs, guards and powers up the hero from the input
// axes and keys.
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
    void DriveHero(CharacterControl& hero);
};

} // namespace game
