/*
 * Pins down two text helpers of the headless report, PlainNumber for figures and DescribeMotion
 * for what a fighter is doing, with a table of inputs and exact expected strings for each.
 */
#include "app/headless_report.h"
#include "game/fighter/anim_states.h"

#include <gtest/gtest.h>

namespace {

TEST(HeadlessReport, NumbersAreWrittenPlainly) {
    // At most two decimals, with no trailing zeros and no minus sign on a zero: 123.456 gives
    // 123.46, 1.50001 gives 1.5, and -0.004 rounds to a plain 0.
    const struct {
        double value;
        const char* text;
    } cases[] = {{10.000001, "10"}, {-0.004, "0"}, {-0.0, "0"},  {1.5, "1.5"}, {1.50001, "1.5"},
                 {-2.345, "-2.35"}, {0.1, "0.1"},  {5.5, "5.5"}, {-9, "-9"},   {123.456, "123.46"}};
    for (const auto& c : cases) {
        EXPECT_EQ(app::PlainNumber(c.value), c.text) << c.value;
    }
}

TEST(HeadlessReport, NamesWhatTheFighterDoesAsAPlayerWould) {
    using game::AnimStates;
    auto sample = [](AnimStates state, float groundSpeed, bool jumped, bool descending) {
        app::MotionSample s;
        s.state = static_cast<int>(state);
        s.groundSpeed = groundSpeed;
        s.jumped = jumped;
        s.descending = descending;
        return s;
    };
    // The state alone does not settle the words: IDLE turns from standing to walking somewhere
    // between speeds 0.05 and 2.5, and JUMP turns to falling once descending is set.
    const struct {
        app::MotionSample sample;
        const char* words;
    } cases[] = {
        {sample(AnimStates::IDLE, 0, false, false), "standing"},
        {sample(AnimStates::IDLE, 0.05f, false, false), "standing"}, // settling, not walking
        {sample(AnimStates::IDLE, 2.5f, false, false), "walking"},
        {sample(AnimStates::JUMP, 0, true, false), "jumping"},
        {sample(AnimStates::JUMP, 0, true, true), "falling"},
        {sample(AnimStates::AIR, 2.5f, false, false), "falling"}, // walked off an edge
        {sample(AnimStates::ATTACK, 0, false, false), "attacking"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::DescribeMotion(c.sample), c.words) << c.sample.state;
    }
    EXPECT_EQ(app::DescribeMotion(app::MotionSample{}), "") << "no fighter, no words";
}

} // namespace
