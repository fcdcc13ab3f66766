/*
 * Saves values through DataFunctions and reads them back before anything is stored, after the
 * store is reopened and after everything is deleted. The keys for the first check come from fixed
 * names and from DataKeys, for four difficulties and five heroes. The second check also writes one
 * value straight to PlayerPrefs, to show that the two stores do not mix.
 */
#include "support/prefs_fixture.h"

#include "engine/prefs/player_prefs.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"

namespace {

using game::Config;
using game::DataFunctions;
using game::DataKeys;

using DataFunctionsTest = testing_support::PrefsTest;

// Every obscured integer the game reads, for the whole roster and every difficulty.
std::vector<std::string> ObscuredIntKeys() {
    std::vector<std::string> keys = {Config::PP_AppReviewed,    Config::PP_Orange_Count,
                                     Config::PP_Tutorial_Index, Config::PP_SelectedCharacter_ID,
                                     Config::PP_Music,          Config::PP_Sound,
                                     Config::PP_DynmJoy,        Config::PP_Haptic,
                                     Config::PP_Diffuculty};
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        keys.push_back(DataKeys::CityLevel(difficulty));
    }
    for (int hero = 0; hero < 5; ++hero) {
        // The elements of the braced list are const, so each key is copied into the loop variable
        // and the copy is moved on.
        for (std::string key : {DataKeys::Character(hero), DataKeys::HealthUpgradeCount(hero),
                                DataKeys::PunchPowerUpgradeCount(hero), DataKeys::KickPowerUpgradeCount(hero),
                                DataKeys::WeaponTecniqueUpgradeCount(hero)}) {
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

TEST_F(DataFunctionsTest, AFreshInstallReadsZeroForEveryObscuredInteger) {
    for (const std::string& key : ObscuredIntKeys()) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(DataFunctions::HasData(key));
        EXPECT_EQ(DataFunctions::GetIntData(key), 0);
    }
    // The zero of a missing value is also a valid index, so a new player gets the first
    // difficulty.
    EXPECT_EQ(Config::Diffuculties[DataFunctions::GetIntData(Config::PP_Diffuculty)], "Easy");
}

TEST_F(DataFunctionsTest, SavedValuesComeBackAfterARestartAndDeleteAllClearsOnlyThem) {
    DataFunctions::SaveData(Config::PP_Orange_Count, 900);
    DataFunctions::SaveData(DataKeys::KickPowerUpgradeCount(2), Config::MaximumUpgradeCount);
    DataFunctions::SaveData("total", 12.75f);
    engine::PlayerPrefs::SetInt(DataKeys::WeaponUsingPlayer(2), 3);
    Reopen();
    // The keys are spelled out here, not taken from the constants, so a changed key, which would
    // cut players off from their saves, fails the test.
    EXPECT_EQ(DataFunctions::GetIntData("OC"), 900);
    EXPECT_EQ(DataFunctions::GetIntData("2.ChKPUC"), 5);
    EXPECT_EQ(DataFunctions::GetIntData("ChKPUC2"), 0) << "the id goes first for upgrade counts";
    // 12.75 has an exact binary form, so plain equality holds.
    EXPECT_EQ(DataFunctions::GetFloatData("total"), 12.75f);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("OC")) << "obscured values never land in the plain store";

    DataFunctions::DeleteAll();
    EXPECT_FALSE(DataFunctions::HasData("OC"));
    EXPECT_EQ(DataFunctions::GetFloatData("total"), 0.0f);
    // DeleteAll has to leave the plain store alone, and this value was written there directly.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("weapon_using_player_2"), 3);
}

} // namespace
