#include "game/data/skill_loadout.h"

#include <gtest/gtest.h>

namespace {

TEST(SkillLoadout, TheSavedFormRoundTripsWithoutWhitespace) {
    game::ListSkillState loadout{{{1, 0}, {0, -1}, {-1, -1}, {1, 3}}};
    const std::string text = game::SkillLoadoutJson(loadout);
    EXPECT_EQ(text, R"({"listSkillStates":[{"state":1,"position":0},{"state":0,"position":-1},)"
                    R"({"state":-1,"position":-1},{"state":1,"position":3}]})");
    const auto read = game::ParseSkillLoadout(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->listSkillStates.size(), 4u);
    EXPECT_EQ(read->listSkillStates[3].position, 3);
    EXPECT_EQ(read->listSkillStates[2].state, -1);
}

TEST(SkillLoadout, TextsOfAnotherShapeAreRefusedWithAReason) {
    for (const char* text :
         {"", "[1,2]", R"({"listSkillStates":{}})", R"({"listSkillStates":[{"state":1}]})",
          R"({"listSkillStates":[{"state":1.5,"position":0}]})", R"({"listSkillStates":[3]})"}) {
        const auto read = game::ParseSkillLoadout(text);
        ASSERT_FALSE(read) << text;
        EXPECT_FALSE(read.GetError().message.empty()) << text;
    }
}

} // namespace
