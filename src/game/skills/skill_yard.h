#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class GamePlayManager;
class LevelStartPanel;

// Sets the skill yard up: starts it with hero `_hero` (unless a hero was chosen already), then, once
// the yard's thugs are in, switches their drivers off so they stand still, keeps them where they
// were placed and lays thug `_knockedDown` (in the wave's order) on the ground for good.
class SkillYard : public engine::Behaviour {
    KA_COMPONENT(SkillYard)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;

    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<LevelStartPanel> _startPanel;
    int _hero = 0;
    int _knockedDown = -1;
    // The thugs' health in the yard, so a few skills in a row leave them standing.
    float _thugHealth = 60;
    bool _started = false;
    bool _arranged = false;

private:
    void Arrange(GamePlayManager& manager);
};

} // namespace game
