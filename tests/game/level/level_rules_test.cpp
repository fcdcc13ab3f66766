// The level flow's arithmetic against the game design's own examples.

#include "game/data/config.h"
#include "game/level/level_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace game::level_rules;

TEST(LevelRules, RunLevelAndTemplateWrapAround) {
    struct Case {
        int run, level, templ;
    };
    // Below 2 is level 1; up to 48 a level is its own template; beyond, templates 20..39 in turn.
    for (const Case c :
         {Case{0, 1, 1}, Case{-5, 1, 1}, Case{1, 1, 1}, Case{2, 2, 2}, Case{48, 48, 48}, Case{49, 49, 21},
          Case{67, 67, 39}, Case{68, 68, 20}, Case{69, 69, 21}, Case{88, 88, 20}, Case{999, 999, 31}}) {
        const int level = LevelFromRun(c.run);
        EXPECT_EQ(level, c.level) << c.run;
        EXPECT_EQ(TemplateNumber(level), c.templ) << c.run;
    }
    for (int level = 49; level <= 999; ++level) {
        const int t = TemplateNumber(level);
        ASSERT_GE(t, 20) << level;
        ASSERT_LE(t, 39) << level;
    }
}

TEST(LevelRules, OrangeBudgetTruncatesEachProduct) {
    EXPECT_EQ(LevelOrangeCount(1.0f, 1), 40);
    EXPECT_EQ(LevelOrangeCount(1.0f, 11), 60);
    // 1.5 x 40 = 60; 60 x 0.05 x 2 = 6.
    EXPECT_EQ(LevelOrangeCount(1.5f, 3), 66);
    // 3 x 40 = 120; 120 x 0.05 x 4 = 24.
    EXPECT_EQ(LevelOrangeCount(3.0f, 5), 144);
}

TEST(LevelRules, SharingAndDropSlots) {
    EXPECT_EQ(ShareOranges(7, 3), (std::vector<int>{3, 2, 2}));
    // A budget smaller than the enemies leaves the later ones with nothing.
    EXPECT_EQ(ShareOranges(2, 4), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_TRUE(ShareOranges(10, 0).empty());
    // Seven units: five pickups of 2, 2, 1, 1, 1.
    EXPECT_EQ(DropSlots(7), (std::vector<int>{2, 2, 1, 1, 1}));
    EXPECT_EQ(DropSlots(5), (std::vector<int>(5, 1)));
    EXPECT_EQ(DropSlots(12), (std::vector<int>{3, 3, 2, 2, 2}));
    EXPECT_TRUE(DropSlots(0).empty());
    for (int units = 0; units < 40; ++units) {
        int sum = 0;
        for (int slot : DropSlots(units)) {
            sum += slot;
        }
        EXPECT_EQ(sum, units);
    }
}

TEST(LevelRules, StrengthGrowsWithLevelAndDifficulty) {
    EXPECT_FLOAT_EQ(Strength(game::Config::EnemyHealth, 1.0f, 1, 1), 4.8f);
    EXPECT_FLOAT_EQ(Strength(game::Config::EnemyHealth, 2.0f, 11, 1), 9.6f + 9.6f * 0.05f * 10);
    // Ordinary enemies of a special-boss arena count from level 12: weaker than the base below it.
    EXPECT_LT(Strength(game::Config::ArcadeLevelFixedEnemyHealth, 1.0f, 8, 12),
              game::Config::ArcadeLevelFixedEnemyHealth);
    EXPECT_FLOAT_EQ(CrateDamage(1.0f, 1), 0.25f);
}

TEST(LevelRules, SpawnCountStaysInsideTheFreePlaces) {
    auto low = [](int a, int) { return a; };
    auto high = [](int, int b) { return b - 1; };
    // A limit of 0 still lets one enemy in at a time.
    EXPECT_EQ(SpawnCount(0, 0, 5, high), 1);
    EXPECT_EQ(SpawnCount(0, 1, 5, high), 0);
    // Two allowed, five waiting: 1 or 2 at first.
    EXPECT_EQ(SpawnCount(2, 0, 5, low), 1);
    EXPECT_EQ(SpawnCount(2, 0, 5, high), 2);
    EXPECT_EQ(SpawnCount(2, 2, 5, high), 1);
    EXPECT_EQ(SpawnCount(2, 3, 5, high), 0);
    // Never more than are waiting.
    EXPECT_EQ(SpawnCount(6, 0, 2, high), 2);
    EXPECT_EQ(SpawnCount(2, 0, 0, high), 0);
}

TEST(LevelRules, ProgressReachesHundredOnlyAtTheEnd) {
    EXPECT_FLOAT_EQ(CompletePercent(4, 4), 0);
    EXPECT_FLOAT_EQ(CompletePercent(4, 1), 75);
    EXPECT_FLOAT_EQ(CompletePercent(4, 0), 100);
}

} // namespace
