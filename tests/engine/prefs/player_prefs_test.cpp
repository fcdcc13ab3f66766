/*
 * Checks the plain preference store: exact round trips, defaults, deletion, the revision counter
 * and the behaviour when no folder can be used. Calls go through static functions on state shared
 * by the whole process, and the obscured store appears beside it to show that the two do not mix.
 * Reopen separates what was really stored from what was only remembered. Failures are checked
 * through the captured log, since the setters report nothing to their caller.
 */
#include "support/prefs_fixture.h"

#include "engine/prefs/obscured_prefs.h"
#include "engine/prefs/player_prefs.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace {

using engine::ObscuredPrefs;
using engine::PlayerPrefs;
using testing_support::PrefsTest;

using PlainStoreTest = PrefsTest;

TEST_F(PlainStoreTest, ValuesSurviveReopeningWithTheirExactTypes) {
    struct Case {
        std::string key;
        engine::PrefValue value;
    };
    // Values that a careless format would change: the ends of int, 0.1, which has no exact binary
    // form, the smallest denormal, and a key with quotes. The last string is given its length of
    // 3, because a plain literal would end at the zero byte.
    const Case cases[] = {
        {"zero", 0},
        {"most", std::numeric_limits<int>::max()},
        {"least", std::numeric_limits<int>::min()},
        {"fraction", 0.1f},
        {"negative", -1234.5f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"empty", std::string{}},
        {"json", std::string(R"({"notificationID":[1,2,3]})")},
        {"quote's \"and\" unicode \u00e9", std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The setters differ by name, not by overload, so the type held in the variant
                // picks the call at compile time.
                if constexpr (std::is_same_v<T, int>) {
                    PlayerPrefs::SetInt(c.key, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    PlayerPrefs::SetFloat(c.key, v);
                } else {
                    PlayerPrefs::SetString(c.key, v);
                }
            },
            c.value);
    }
    // Everything below is read after the store was closed and opened, so it must come from
    // storage.
    Reopen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
        // The defaults 7, 7.0 and "default" equal none of the stored values, so a lost key or a
        // changed type cannot pass unnoticed.
        if (const int* i = std::get_if<int>(&c.value)) {
            EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), *i);
        } else if (const float* f = std::get_if<float>(&c.value)) {
            EXPECT_EQ(PlayerPrefs::GetFloat(c.key, 7.0f), *f);
        } else {
            EXPECT_EQ(PlayerPrefs::GetString(c.key, "default"), std::get<std::string>(c.value));
        }
    }
    const std::vector<engine::PrefEntry> listed = PlayerPrefs::List();
    // The count also shows that no key was split, merged or left over.
    ASSERT_EQ(listed.size(), std::size(cases));
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                               [](const auto& a, const auto& b) { return a.key < b.key; }));
}

TEST_F(PlainStoreTest, MissingOrOtherTypedKeysGiveTheDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 5), 5);

    PlayerPrefs::SetString("text", "12");
    PlayerPrefs::SetFloat("real", 2.5f);
    PlayerPrefs::SetInt("whole", 3);
    // Text is not parsed as a number: "12" read as an int gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("real", -1), -1) << "a fraction must not be cut silently";
    EXPECT_EQ(PlayerPrefs::GetString("whole", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 3.0f) << "an int is a valid float";

    // Overwriting with another type replaces the value rather than adding a second one.
    PlayerPrefs::SetString("whole", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("whole", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("whole"), "now text");
}

TEST_F(PlainStoreTest, DeleteKeyAndDeleteAllTouchOnlyThePlainStore) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    // The same key as in the plain store, with another value, so a deletion reaching too far would
    // show.
    ObscuredPrefs::SetInt("a", 10);
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    // Reopened so that the deletion is proved in storage, and the obscured value with it.
    Reopen();
    EXPECT_TRUE(PlayerPrefs::List().empty());
    EXPECT_EQ(ObscuredPrefs::GetInt("a"), 10);
}

// A reader that kept what it read may go on using it exactly while the revision stays: every kind of
// change moves it on, reading never does.
TEST_F(PlainStoreTest, TheRevisionMovesOnWithEveryChangeAndNeverWithAReading) {
    PlayerPrefs::SetString("loadout", "kept");
    // The rows run in order, each on what the last one left: "a" exists when it is deleted, and
    // closing comes at the end. Writing the same int again must count as a change too.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"int written", [] { PlayerPrefs::SetInt("a", 1); }},
        {"same int again", [] { PlayerPrefs::SetInt("a", 1); }},
        {"float written", [] { PlayerPrefs::SetFloat("f", 0.5f); }},
        {"string written", [] { PlayerPrefs::SetString("loadout", "other"); }},
        {"key deleted", [] { PlayerPrefs::DeleteKey("a"); }},
        {"all deleted", [] { PlayerPrefs::DeleteAll(); }},
        {"store reopened", [this] { Reopen(); }},
        {"store closed", [] { engine::Preferences::Close(); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = PlayerPrefs::Revision();
        change();
        // Only a difference is asked for; a reader compares the revision with the one it kept and
        // needs no order.
        EXPECT_NE(PlayerPrefs::Revision(), before) << what;
    }
    PlayerPrefs::SetString("loadout", "kept");
    ObscuredPrefs::SetInt("a", 10);
    // Taken after both writes, so that only readings lie between it and the last check.
    const std::uint64_t before = PlayerPrefs::Revision();
    EXPECT_EQ(PlayerPrefs::GetString("loadout"), "kept");
    EXPECT_TRUE(PlayerPrefs::HasKey("loadout"));
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 3), 3);
    // The obscured "a" is not listed here, which leaves "loadout" as the one entry.
    EXPECT_EQ(PlayerPrefs::List().size(), 1u);
    EXPECT_EQ(ObscuredPrefs::GetInt("a"), 10);
    EXPECT_EQ(PlayerPrefs::Revision(), before) << "reading changes nothing";
}

TEST(PreferencesFallbackTest, AnUnusableFolderKeepsValuesInMemoryForTheRun) {
    testing_support::TempDir dir;
    // An ordinary file where a folder is expected makes Open fail.
    const std::string notAFolder = dir.File("file");
    testing_support::WriteFileBytes(notAFolder, "x");
    testing_support::LogCapture log;
    EXPECT_FALSE(engine::Preferences::Open(notAFolder));
    EXPECT_FALSE(engine::Preferences::IsOpen());
    EXPECT_EQ(log.Errors().size(), 1u);
    // Without an open store both kinds still work, and the same key keeps a separate value in
    // each.
    PlayerPrefs::SetInt("k", 4);
    ObscuredPrefs::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 4);
    EXPECT_EQ(ObscuredPrefs::GetInt("k"), 5);
    // Closing ends the run for values held in memory: nothing was stored, so "k" is gone.
    engine::Preferences::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

} // namespace

namespace {

TEST_F(PlainStoreTest, NonFiniteFloatsAreRefusedAndLeaveTheOldValue) {
    PlayerPrefs::SetFloat("total", 1.5f);
    // Capture starts after the valid write, so the two errors counted below belong to the two
    // refused ones.
    testing_support::LogCapture log;
    PlayerPrefs::SetFloat("total", std::nanf(""));
    PlayerPrefs::SetFloat("fresh", INFINITY);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("total"), 1.5f);
    // A refused write must not create the key either, not even with a default value.
    EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
    EXPECT_EQ(log.Errors().size(), 2u);
}

} // namespace
