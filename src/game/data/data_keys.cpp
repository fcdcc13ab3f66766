/*
 * Builds the text keys for per-difficulty and per-hero values by joining fixed parts with a
 * difficulty suffix or the hero's decimal id. Values are found by the exact text, so changing a
 * part or its order cuts existing saves off from the game. Hero ids are used as given, without a
 * range check.
 */
#include "game/data/data_keys.h"

#include "game/data/config.h"

#include <algorithm>

namespace game {
namespace {

std::string Id(int heroId) {
    return std::to_string(heroId);
}

} // namespace

// The upper bound comes from the suffix table, so the result can index it directly.
int DataKeys::ValidDifficulty(int difficulty) {
    return std::clamp(difficulty, 0, static_cast<int>(Config::LevelDiffucultyPrefix.size()) - 1);
}

std::string DataKeys::CityLevel(int difficulty) {
    // Clamping first keeps the index inside the table: 2 gives "CityLVLh" and 9 gives "CityLVLi".
    return Config::PP_CityLevel_Index + Config::LevelDiffucultyPrefix[ValidDifficulty(difficulty)];
}

std::string DataKeys::Character(int heroId) {
    return Config::PP_Character + Id(heroId);
}

std::string DataKeys::HealthUpgradeCount(int heroId) {
    // The id leads here, so hero 3 gives "3.ChHUC".
    return Id(heroId) + Config::PP_CharacterHealthUpgradeCount;
}

std::string DataKeys::PunchPowerUpgradeCount(int heroId) {
    return Id(heroId) + Config::PP_CharacterPunchPowerUpgradeCount;
}

std::string DataKeys::KickPowerUpgradeCount(int heroId) {
    return Id(heroId) + Config::PP_CharacterKickPowerUpgradeCount;
}

std::string DataKeys::WeaponTecniqueUpgradeCount(int heroId) {
    return Id(heroId) + Config::PP_CharacterWeaponTecniqueUpgradeCount;
}

std::string DataKeys::WeaponUsingPlayer(int heroId) {
    return "weapon_using_player_" + Id(heroId);
}

std::string DataKeys::DataWeaponPlayer(int heroId) {
    return "data_weapon_player_" + Id(heroId);
}

std::string DataKeys::DataVideoWeaponPlayer(int heroId) {
    return "data_video_weapon_player_" + Id(heroId);
}

std::string DataKeys::SkillSettingsPlayer(int heroId) {
    return "Skill_Settings_Player_" + Id(heroId);
}

std::string DataKeys::SkillPlayer(int heroId) {
    return "skill_player_" + Id(heroId);
}

std::string DataKeys::CountVideoSkillP(int heroId) {
    return "countVideoSkillP" + Id(heroId);
}

std::string DataKeys::CountVideoP(int heroId) {
    return "countVideoP" + Id(heroId);
}

} // namespace game
