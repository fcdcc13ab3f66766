/*
 * Pins the exact text of the keys DataKeys builds and checks that they stay apart. The first test
 * compares composed keys with literals, the second tries the difficulty index inside and beyond
 * both ends of its range, and the third pours fixed and built keys into one set, where a collision
 * shows as a missing entry. Each test keeps its data in locals and depends on no other.
 */
#include "game/data/config.h"
#include "game/data/data_keys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using game::Config;
using game::DataKeys;

TEST(DataKeysTest, CompositeKeysPutTheHeroIdFirstOnlyForUpgradeCounts) {
    struct Case {
        std::string built;
        const char* expected;
    };
    const Case cases[] = {
        {DataKeys::HealthUpgradeCount(0), "0.ChHUC"},
        {DataKeys::PunchPowerUpgradeCount(1), "1.ChPPUC"},
        {DataKeys::KickPowerUpgradeCount(12), "12.ChKPUC"},
        {DataKeys::WeaponTecniqueUpgradeCount(4), "4.ChWTUC"},
        {DataKeys::Character(0), "CH0"},
        {DataKeys::Character(4), "CH4"},
        {DataKeys::WeaponUsingPlayer(2), "weapon_using_player_2"},
        {DataKeys::DataWeaponPlayer(3), "data_weapon_player_3"},
        {DataKeys::DataVideoWeaponPlayer(10), "data_video_weapon_player_10"},
        {DataKeys::SkillSettingsPlayer(1), "Skill_Settings_Player_1"},
        {DataKeys::SkillPlayer(0), "skill_player_0"},
        {DataKeys::CountVideoSkillP(4), "countVideoSkillP4"},
        {DataKeys::CountVideoP(3), "countVideoP3"},
    };
    for (const Case& c : cases) {
        // One side is a std::string, so this compares characters; two char pointers would be
        // compared by address.
        EXPECT_EQ(c.built, c.expected);
    }
}

TEST(DataKeysTest, EachDifficultyHasItsOwnLevelKeyAndEasyIsThePlainName) {
    EXPECT_EQ(DataKeys::CityLevel(0), "CityLVL");
    EXPECT_EQ(DataKeys::CityLevel(1), "CityLVLn");
    EXPECT_EQ(DataKeys::CityLevel(2), "CityLVLh");
    EXPECT_EQ(DataKeys::CityLevel(3), "CityLVLi");
    std::set<std::string> distinct;
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        distinct.insert(DataKeys::CityLevel(difficulty));
    }
    // Fails if two difficulties share a key, and also if the table grows while the loop above
    // still stops at 4.
    EXPECT_EQ(distinct.size(), Config::Diffuculties.size());
    // A stored difficulty edited out of range must not index past the table.
    EXPECT_EQ(DataKeys::CityLevel(-1), "CityLVL");
    // The index is clamped to the nearest end: -1 reads as 0, 4 as 3.
    EXPECT_EQ(DataKeys::CityLevel(4), "CityLVLi");
    EXPECT_EQ(DataKeys::ValidDifficulty(3), 3);
    EXPECT_EQ(DataKeys::ValidDifficulty(9), 3);
}

TEST(DataKeysTest, NoTwoObscuredKeysOfTheRosterCollide) {
    std::set<std::string> keys = {Config::PP_AppReviewed,    Config::PP_Orange_Count,
                                  Config::PP_Tutorial_Index, Config::PP_SelectedCharacter_ID,
                                  Config::PP_Music,          Config::PP_Sound,
                                  Config::PP_DynmJoy,        Config::PP_Haptic,
                                  Config::PP_Diffuculty};
    std::size_t expected = keys.size();
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        keys.insert(DataKeys::CityLevel(difficulty));
        ++expected;
    }
    for (int hero = 0; hero < 12; ++hero) {
        for (const std::string& key :
             {DataKeys::Character(hero), DataKeys::HealthUpgradeCount(hero),
              DataKeys::PunchPowerUpgradeCount(hero), DataKeys::KickPowerUpgradeCount(hero),
              DataKeys::WeaponTecniqueUpgradeCount(hero)}) {
            keys.insert(key);
            // Counts insertions, even one the set drops as a duplicate: 4 + 12 * 5 = 64 on top of
            // the fixed keys.
            ++expected;
        }
    }
    EXPECT_EQ(keys.size(), expected);
}

} // namespace
