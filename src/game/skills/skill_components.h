#pragma once

namespace game {

// Registers the skill components (the skill sets and their companions).
void RegisterSkillComponents();

} // namespace game
