#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

// One skill of a hero's loadout. `state`: -1 locked (not bought), 0 owned but not in the skill bar,
// 1 equipped at skill bar place `position` (0..3; -1 once taken out of the bar).
struct SkillState {
    int state = -1;
    int position = -1;
};

// A hero's loadout: entry i is the hero's skill of slot i. Saved in the plain store under
// "Skill_Settings_Player_" + hero id as {"listSkillStates":[{"state":1,"position":0},...]}.
struct ListSkillState {
    std::vector<SkillState> listSkillStates;
};

// The plain-store key of hero `heroId`'s loadout.
std::string SkillLoadoutKey(int heroId);
// The saved form, without whitespace.
std::string SkillLoadoutJson(const ListSkillState& loadout);
// Reads the saved form; empty with `why` set when the text is not JSON or not of that shape
// (members missing or not integers).
std::optional<ListSkillState> ParseSkillLoadout(const std::string& text, std::string& why);

} // namespace game
