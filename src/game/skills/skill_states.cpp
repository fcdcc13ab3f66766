/*
 * Checks that an animator controller can play a hero's skills before they are used in a fight.
 * CheckSkillStates takes the records in order, finds the transitions that test for a record's
 * count, and looks into the states they lead to for a clip with the action event. The first fault
 * found ends the check and is returned as text.
 */
#include "game/skills/skill_states.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

bool ChoosesCount(const engine::AnimatorTransition& transition, int countParameter, int count) {
    return std::any_of(transition.conditions.begin(), transition.conditions.end(),
                       [&](const auto& condition) {
                           // Thresholds are floats, so they are rounded before comparing: 2.9999
                           // answers a count of 3.
                           return condition.parameter == countParameter &&
                                  condition.mode == engine::AnimatorConditionMode::Equals &&
                                  std::lround(condition.threshold) == count;
                       });
}

// One clip with the event is enough, even when the state blends several motions. A motion with an
// invalid slot or no clip counts as not acting.
bool Acts(const engine::AnimatorController& controller, const engine::AnimatorState& state) {
    for (const engine::AnimatorMotion& motion : state.motions) {
        const auto& slots = controller.Slots();
        const engine::AnimationClip* clip = motion.slot >= 0 && motion.slot < static_cast<int>(slots.size())
                                                ? slots[static_cast<size_t>(motion.slot)].clip
                                                : nullptr;
        if (clip != nullptr &&
            std::any_of(clip->Events().begin(), clip->Events().end(),
                        [](const auto& event) { return event.functionName == "Player_Skill_Action"; })) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string CheckSkillStates(const engine::AnimatorController& controller,
                             const std::vector<SkillInfor>& records, size_t slots) {
    // A negative index means the controller lacks the parameter. No transition can match then, so
    // the first slot checked is reported as unanswered.
    const int countParameter = controller.ParameterIndex("SkillAnimationCount");
    // Stops at the shorter of the two, so missing records are not reported here.
    for (size_t slot = 0; slot < slots && slot < records.size(); ++slot) {
        const int count = records[slot].countSkillAnimation;
        const std::string path = "/_skillInfor/" + std::to_string(slot) + "/countSkillAnimation";
        bool chosen = false;
        for (const engine::AnimatorLayer& layer : controller.Layers()) {
            // Both kinds of transition can enter a skill state, so both are searched, layer by
            // layer.
            std::vector<const engine::AnimatorTransition*> transitions;
            for (const auto& transition : layer.anyStateTransitions) {
                transitions.push_back(&transition);
            }
            for (const auto& state : layer.states) {
                for (const auto& transition : state.transitions) {
                    transitions.push_back(&transition);
                }
            }
            for (const engine::AnimatorTransition* transition : transitions) {
                if (countParameter < 0 || !ChoosesCount(*transition, countParameter, count)) {
                    continue;
                }
                chosen = true;
                const engine::AnimatorState& state =
                    layer.states[static_cast<size_t>(transition->destination)];
                // Each matching transition must lead to an acting state; a good one elsewhere does
                // not make up for a silent one.
                if (!Acts(controller, state)) {
                    return path + ": the skill state \"" + state.name + "\" of " + controller.ResourcePath() +
                           " plays a clip without a \"Player_Skill_Action\" event";
                }
            }
        }
        if (!chosen) {
            return path + ": no state of " + controller.ResourcePath() + " answers SkillAnimationCount " +
                   std::to_string(count);
        }
    }
    return {};
}

} // namespace game
