#pragma once

#include "engine/core/component.h"

namespace game {

class GamePlayManager;

// Base of a hero's skill component. The fighter's animation events call into it while a skill
// animation plays; each skill hero overrides what it needs.
class PlayerSkillBase : public engine::Behaviour {
public:
    // The hero asked for skill `indexSkill` while idle.
    virtual void OnSkillStart(int indexSkill) { (void)indexSkill; }
    // The skill animation reached its action frame.
    virtual void OnSkillAction() {}
    // The skill animation finished.
    virtual void OnSkillEnd() {}
    // The level is being set up for this hero: a skill takes what it needs from the level flow.
    virtual void GetDataForSkill(GamePlayManager& manager) { (void)manager; }
};

} // namespace game
