/*
 * Checks how opening a preferences store treats the layout number kept in SQLite's user_version
 * field. The tests save a few known values through the engine, close it, and then read or change
 * the number through a separate SQLite connection. Those that change it open the store again and
 * compare values and number. The engine is closed before the file is touched from outside, so the
 * two never hold it at once.
 */
#include "support/prefs_fixture.h"

#include "engine/prefs/obscured_prefs.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/private/prefs_store.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using engine::ObscuredPrefs;
using engine::PlayerPrefs;
using testing_support::LogCapture;

// Reads or sets the layout stamp behind the game's back, as an older or newer game would have left it.
class SchemaVersionTest : public testing_support::PrefsTest {
protected:
    // Gives -1 when the file cannot be opened or the query yields no row. The read-only flag also
    // keeps a missing store from being created by the check itself.
    int Stamp() const {
        sqlite3* db = nullptr;
        int version = -1;
        if (sqlite3_open_v2(StoreFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                version = sqlite3_column_int(statement, 0);
            }
            sqlite3_finalize(statement);
        }
        // SQLite can hand back a connection even when opening failed, so it is closed on both
        // paths; closing a null one does nothing.
        sqlite3_close(db);
        return version;
    }
    void SetStamp(int version) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Covers a plain int, float and string and one obscured value, so a loss in either kind of
    // preference shows up in ExpectValues.
    void WriteValues() {
        PlayerPrefs::SetInt("level", 12);
        PlayerPrefs::SetFloat("volume", 0.75f);
        PlayerPrefs::SetString("flags", "0110");
        ObscuredPrefs::SetInt("OC", 900);
    }
    void ExpectValues() {
        // The fallbacks differ from the saved values, so a lost key cannot pass: a missing level
        // would read 0, not 12.
        EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 12);
        EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0), 0.75f);
        EXPECT_EQ(PlayerPrefs::GetString("flags", ""), "0110");
        EXPECT_EQ(ObscuredPrefs::GetInt("OC", 0), 900);
    }
};

TEST_F(SchemaVersionTest, AFreshStoreIsStampedWithTheCurrentLayout) {
    WriteValues();
    engine::Preferences::Close();
    EXPECT_EQ(Stamp(), engine::prefs_detail::PrefsStore::SchemaVersion);
}

// Stores saved before the stamp existed carry user_version 0 and the same tables.
TEST_F(SchemaVersionTest, AStoreFromBeforeTheStampOpensWithEveryValueAndIsStamped) {
    WriteValues();
    engine::Preferences::Close();
    SetStamp(0);
    Reopen();
    ExpectValues();
    engine::Preferences::Close();
    EXPECT_EQ(Stamp(), engine::prefs_detail::PrefsStore::SchemaVersion);
}

TEST_F(SchemaVersionTest, AStoreFromANewerGameIsReadButNeverRewritten) {
    WriteValues();
    engine::Preferences::Close();
    const int newer = engine::prefs_detail::PrefsStore::SchemaVersion + 1;
    SetStamp(newer);
    // Reads the file anew at each call, so the comparison covers every byte of it and not just the
    // stored values.
    auto bytes = [&] {
        std::ifstream in(StoreFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Taken after SetStamp, so the changed number is part of the state that must survive.
    const std::string before = bytes();
    {
        LogCapture log;
        // False does not mean that nothing was loaded: the saved values are expected to read
        // normally below, while changes stay in memory.
        EXPECT_FALSE(engine::Preferences::Open(_dir.Path()));
        EXPECT_TRUE(log.Errors().empty());
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_NE(log.Warnings()[0].find("newer version"), std::string::npos) << log.Warnings()[0];
    }
    ExpectValues();
    PlayerPrefs::SetInt("level", 13);
    ObscuredPrefs::SetInt("OC", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 13) << "the run goes on with its changes in memory";
    engine::Preferences::Close();
    EXPECT_EQ(bytes(), before) << "the newer store is left exactly as it was";
    EXPECT_EQ(Stamp(), newer);
}

// A damaged header can hold any stamp; a negative one was never written by a game.
TEST_F(SchemaVersionTest, ANegativeStampIsADamagedStoreThatKeepsItsValues) {
    WriteValues();
    engine::Preferences::Close();
    SetStamp(-157);
    {
        LogCapture log;
        // Unlike a newer number, a negative one leaves the store writable: Open succeeds, and
        // after closing the current number stands in place of -157.
        EXPECT_TRUE(engine::Preferences::Open(_dir.Path()));
    }
    ExpectValues();
    engine::Preferences::Close();
    EXPECT_EQ(Stamp(), engine::prefs_detail::PrefsStore::SchemaVersion);
}

} // namespace
