#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

namespace game {

class GamePlayManager;
class LevelStartPanel;

// Where the yard's thugs stand for one hero, in the wave's order, so each hero's skills meet the
// cases that matter to them.
struct YardPlacement {
    int _hero = 0;
    std::vector<engine::Vec3> _positions;
    void Fields(engine::FieldVisitor& visitor) {
        visitor.Field("_hero", _hero);
        visitor.Field("_positions", _positions);
    }
};

// Sets the skill yard up: starts it with hero `_hero` (unless a hero was chosen already), then, once
// the yard's thugs are in, switches their drivers off so they stand still, keeps them where they
// were placed (or where the hero's placement puts them) and lays thug `_knockedDown` (in the wave's order) on
// the ground for good.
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
    // Heroes without one keep the places the wave gives.
    std::vector<YardPlacement> _placements;
    bool _started = false;
    bool _arranged = false;

private:
    void Arrange(GamePlayManager& manager);
    // Thugs standing where a placement put them are held there against the physics' creep, so a thug
    // placed exactly at a skill's reach stays exactly there; the first real push sets him free.
    void HoldPlaced(const GamePlayManager& manager);

    std::vector<engine::Vec3> _placed;
    std::vector<bool> _held;
};

} // namespace game
