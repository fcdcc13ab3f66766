/*
 * Tests how a hero's skill loadout is turned into text, read back and kept in the preferences
 * store. The first two tests work on text alone: an exact round trip, then texts that must be
 * refused with a message. The last keeps one SkillLoadoutReader alive through a chain of store
 * changes and compares it after each with a plain load.
 */
#include "game/data/skill_loadout.h"

#include "engine/prefs/player_prefs.h"
#include "support/prefs_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

TEST(SkillLoadout, TheSavedFormRoundTripsWithoutWhitespace) {
    game::ListSkillState loadout{{{1, 0}, {0, -1}, {-1, -1}, {1, 3}}};
    const std::string text = game::SkillLoadoutJson(loadout);
    // The comparison is exact, so it fixes the order of the keys and the entries as well as the
    // lack of spaces.
    EXPECT_EQ(text, R"({"listSkillStates":[{"state":1,"position":0},{"state":0,"position":-1},)"
                    R"({"state":-1,"position":-1},{"state":1,"position":3}]})");
    const auto read = game::ParseSkillLoadout(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->listSkillStates.size(), 4u);
    EXPECT_EQ(read->listSkillStates[3].position, 3);
    EXPECT_EQ(read->listSkillStates[2].state, -1);
}

TEST(SkillLoadout, TextsOfAnotherShapeAreRefusedWithAReason) {
    // In turn: empty text, a list at the top, an object in place of the list, an entry without
    // position, a fractional state, and a number in place of an entry.
    for (const char* text :
         {"", "[1,2]", R"({"listSkillStates":{}})", R"({"listSkillStates":[{"state":1}]})",
          R"({"listSkillStates":[{"state":1.5,"position":0}]})", R"({"listSkillStates":[3]})"}) {
        const auto read = game::ParseSkillLoadout(text);
        ASSERT_FALSE(read) << text;
        EXPECT_FALSE(read.GetError().message.empty()) << text;
    }
}

using SkillLoadoutReaderTest = testing_support::PrefsTest;

// A kept loadout never hides a change of the store: whatever the store came to hold, the reader gives
// what a fresh read would.
TEST_F(SkillLoadoutReaderTest, FollowsEveryChangeOfTheStoredText) {
    constexpr int Hero = 0;
    const std::string key = game::SkillLoadoutKey(Hero);
    const game::ListSkillState equipped{{{1, 0}, {1, 1}, {0, -1}, {1, 2}}};
    // Flattens a loadout to pairs, which GoogleTest can compare and print when a step fails.
    const auto states = [](const game::ListSkillState& loadout) {
        std::vector<std::pair<int, int>> pairs;
        for (const game::SkillState& entry : loadout.listSkillStates) {
            pairs.emplace_back(entry.state, entry.position);
        }
        return pairs;
    };
    // The order matters, since each change starts from the store the one before left. The same
    // loadout is saved again after the damage and after the store is closed, so a reader that
    // merely remembered its last good answer would be caught in between.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing saved yet", [] {}},
        {"read again unchanged", [] {}},
        {"the game saved another", [&] { game::SaveSkillLoadout(Hero, equipped); }},
        {"read again unchanged", [] {}},
        {"damaged", [&] { engine::PlayerPrefs::SetString(key, "{\"listSkillStates\":[3]}"); }},
        {"saved again", [&] { game::SaveSkillLoadout(Hero, equipped); }},
        {"another store made current", [] { engine::Preferences::Close(); }},
        {"saved again", [&] { game::SaveSkillLoadout(Hero, equipped); }},
        {"deleted", [&] { engine::PlayerPrefs::DeleteKey(key); }},
    };
    // One reader serves the whole chain; a new one per step would have nothing old to give back.
    game::SkillLoadoutReader reader;
    game::ListSkillState read;
    for (const auto& [what, change] : changes) {
        change();
        reader.Load(Hero, read);
        // The store now holds what the reader gave, so a plain read agrees with it.
        const game::ListSkillState stored = game::LoadSkillLoadout(Hero, game::DefaultSkillLoadout(Hero));
        EXPECT_EQ(states(read), states(stored)) << what;
    }
    // The chain ends with the key deleted, so the last answer must be the default and not the
    // loadout saved just before.
    EXPECT_EQ(states(read), states(game::DefaultSkillLoadout(Hero)));
}

} // namespace
