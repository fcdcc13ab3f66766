#pragma once

#include "engine/core/error.h"

#include <cstdint>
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
// Reads the saved form; a bad-input error saying why when the text is not JSON or not of that shape
// (members missing or not integers).
engine::Result<ListSkillState> ParseSkillLoadout(const std::string& text);

// Places in the fight's skill bar.
constexpr int SkillBarPlaces = 4;
// Loadout entries below this one come with the hero; entry FirstSoldSkill + k is the k-th skill the
// shop sells.
constexpr int FirstSoldSkill = 3;

// Skills of hero `heroId`: four for the web shooter, two for the armoured and the brute hero, none
// for the others.
int SkillCountOf(int heroId);
// What a skill hero starts with: his first three skills (or all he has) in the first places, the
// skills the shop sells locked. Empty for a hero without skills.
ListSkillState DefaultSkillLoadout(int heroId);
// Why `loadout` cannot be hero `heroId`'s (another number of entries, an equipped skill outside the
// bar or on an occupied place, a position outside -1..3); empty when it can. Unknown states are not
// faults: they are left out of the display.
std::string SkillLoadoutFault(const ListSkillState& loadout, int heroId);
// Hero `heroId`'s saved loadout. A missing one becomes `fallback`; a damaged one is replaced by
// `fallback` with one log line; either way the store then holds what is returned.
ListSkillState LoadSkillLoadout(int heroId, const ListSkillState& fallback);
void SaveSkillLoadout(int heroId, const ListSkillState& loadout);

// Reads heroes' loadouts as LoadSkillLoadout(heroId, DefaultSkillLoadout(heroId)) does, but keeps the
// last one read: while the store still holds the text parsed then, reading again parses nothing and
// reuses the kept buffers, and while nothing was written to the store since, it reads nothing at all
// (a panel opened again and again allocates for it no more).
class SkillLoadoutReader {
public:
    void Load(int heroId, ListSkillState& loadout);

private:
    int _heroId = -1;
    std::string _key;
    // The stored text `_parsed` came from; empty while nothing is kept.
    std::string _text;
    ListSkillState _parsed;
    // PlayerPrefs::Revision() when `_text` was last known to be the stored text.
    std::uint64_t _revision = 0;
};

} // namespace game
