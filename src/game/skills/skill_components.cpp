/*
 * Registers the skill sets, their helper components and the skill yard with the engine's component
 * registry in a single call.
 */
#include "game/skills/skill_components.h"

#include "engine/resources/component_registry.h"
#include "game/skills/armoured_skill.h"
#include "game/skills/brute_skill.h"
#include "game/skills/skill_line.h"
#include "game/skills/skill_yard.h"
#include "game/skills/web_shooter_skill.h"

namespace game {

// A component type added to the skills needs its own line here; Box_Skill3 and
// LineRendererSmoother come in with the web shooter's header.
void RegisterSkillComponents() {
    engine::ComponentRegistry::RegisterComponent<WebShooterSkill>();
    engine::ComponentRegistry::RegisterComponent<Box_Skill3>();
    engine::ComponentRegistry::RegisterComponent<LineRendererSmoother>();
    engine::ComponentRegistry::RegisterComponent<SkillYard>();
    engine::ComponentRegistry::RegisterComponent<BruteSkill>();
    engine::ComponentRegistry::RegisterComponent<ArmouredSkill>();
    engine::ComponentRegistry::RegisterComponent<ArmouredBullet>();
    engine::ComponentRegistry::RegisterComponent<SkillLine>();
}

} // namespace game
