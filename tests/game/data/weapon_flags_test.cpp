/*
 * Loads and edits strings of eight weapon flags, one character for each weapon, kept in the plain
 * preferences. Load fits whatever is stored to eight characters, and Store changes one of them,
 * writes the whole string back and returns it. The tests compare the returned string with the
 * stored one, since both have to agree.
 */
#include "support/prefs_fixture.h"

#include "engine/prefs/player_prefs.h"
#include "game/data/data_keys.h"
#include "game/data/weapon_flags.h"

namespace {

using engine::PlayerPrefs;
using game::DataKeys;
using game::WeaponFlags;

using WeaponFlagsTest = testing_support::PrefsTest;

TEST_F(WeaponFlagsTest, AnAbsentStringIsWrittenAsTheDefault) {
    const std::string key = DataKeys::DataWeaponPlayer(1);
    EXPECT_EQ(WeaponFlags::Load(key), "10000000");
    EXPECT_EQ(PlayerPrefs::GetString(key), "10000000");
}

TEST_F(WeaponFlagsTest, StoringOneFlagRewritesTheWholeStringWithOnlyThatCharacterChanged) {
    const std::string key = DataKeys::DataWeaponPlayer(0);
    // Nothing is stored yet, so the edit starts from the default "10000000". Index 0 is the
    // leftmost character and 7 the last.
    EXPECT_EQ(WeaponFlags::Store(key, 7, '1'), "10000001");
    EXPECT_EQ(WeaponFlags::Store(key, 3, '1'), "10010001");
    EXPECT_EQ(WeaponFlags::Store(key, 0, '1'), "10010001");
    EXPECT_EQ(PlayerPrefs::GetString(key), "10010001");

    const std::string videos = DataKeys::DataVideoWeaponPlayer(0);
    // A flag can hold other characters than 0 and 1.
    EXPECT_EQ(WeaponFlags::Store(videos, 2, '2'), "10200000");
    EXPECT_EQ(PlayerPrefs::GetString(key), "10010001") << "the two strings are separate";
}

TEST_F(WeaponFlagsTest, AStoredStringOfTheWrongLengthIsFittedToEightCharacters) {
    struct Case {
        std::string stored;
        const char* read;
    };
    // Short strings are filled up with zeros on the right and long ones are cut after eight
    // characters. A lone "0" becomes eight zeros, so the leading 1 of the default is not forced on
    // a stored value.
    const Case cases[] = {
        {"", "10000000"},        {"0", "00000000"},         {"11", "11000000"},
        {"1000000", "10000000"}, {"110000001", "11000000"}, {"1111111111111", "11111111"},
    };
    const std::string key = DataKeys::DataWeaponPlayer(2);
    for (const Case& c : cases) {
        SCOPED_TRACE("stored \"" + c.stored + "\"");
        PlayerPrefs::SetString(key, c.stored);
        EXPECT_EQ(WeaponFlags::Load(key), c.read);
        // Editing the last index works and leaves a well-formed string behind.
        std::string expected = c.read;
        expected[7] = '1';
        EXPECT_EQ(WeaponFlags::Store(key, 7, '1'), expected);
        EXPECT_EQ(PlayerPrefs::GetString(key), expected);
    }
}

TEST_F(WeaponFlagsTest, AnIndexOutsideTheWeaponsChangesNothing) {
    const std::string key = DataKeys::DataWeaponPlayer(3);
    PlayerPrefs::SetString(key, "11000000");
    // 8 is the first index past the end, and -1 the last one before the start.
    for (int index : {-1, 8, 100}) {
        EXPECT_EQ(WeaponFlags::Store(key, index, '1'), "11000000");
        EXPECT_EQ(WeaponFlags::Replace("11000000", index, '1'), "11000000");
    }
    EXPECT_EQ(PlayerPrefs::GetString(key), "11000000");
}

} // namespace
