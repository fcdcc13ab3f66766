#pragma once

#include "game/fighter/player_skill_base.h"

#include <string>
#include <vector>

namespace engine {
class AnimatorController;
}

namespace game {

// The controller has to answer each of the first `slots` skills: a transition on
// "SkillAnimationCount" equal to the record's countSkillAnimation, into a state whose clip carries
// "Player_Skill_Action" (a skill whose clip never acts never strikes). Empty when it does; otherwise
// "JSON path: what is wrong", the path within the skill component's fields.
std::string CheckSkillStates(const engine::AnimatorController& controller,
                             const std::vector<SkillInfor>& records, size_t slots);

} // namespace game
