/*
 * Hands argument lists straight to app::ParseCommandLine and checks either the options it fills in
 * or the error it returns; no game is started. Accepted lines are read back field by field, while
 * refused lines sit in a table that pairs each with a piece of the message it must produce. The
 * lists hold no program name, so their first element is already an option. The result is tested
 * before its options or its error are read, because only one of the two is there.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

// All these options share one line, so they must also be a combination the parser accepts:
// --dump-every needs --dump-state beside it, and --screenshot-every needs --screenshot and no
// --screenshot-at.
TEST(CommandLine, ReadsEveryOption) {
    auto options = app::ParseCommandLine({"--headless",
                                          "--frames",
                                          "120",
                                          "--seed",
                                          "7",
                                          "--scene",
                                          "Arena",
                                          "--input",
                                          "walk.txt",
                                          "--dump-state",
                                          "out.json",
                                          "--dump-every",
                                          "10",
                                          "--data-dir",
                                          "d",
                                          "--content",
                                          "c",
                                          "--screenshot",
                                          "strip",
                                          "--screenshot-every",
                                          "4",
                                          "--uncapped",
                                          "--render-scale",
                                          "0.75",
                                          "--frame-times",
                                          "t.txt",
                                          "--now",
                                          "2027-03-05T08:30"});
    ASSERT_TRUE(options) << options.GetError().message;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 120);
    EXPECT_EQ(options->seed, 7u);
    EXPECT_EQ(options->scene, "Arena");
    EXPECT_EQ(options->inputFile, "walk.txt");
    EXPECT_EQ(options->dumpStateFile, "out.json");
    EXPECT_EQ(options->dumpEvery, 10);
    EXPECT_EQ(options->dataDir, "d");
    EXPECT_EQ(options->contentDir, "c");
    EXPECT_EQ(options->screenshotEvery, 4);
    EXPECT_TRUE(options->uncapped);
    // 0.75 is three quarters, which a float holds exactly, so plain equality is enough; a value
    // such as 0.7 would be rounded.
    EXPECT_EQ(options->renderScale, 0.75f);
    EXPECT_EQ(options->frameTimesFile, "t.txt");
    // The date is itself optional, so this must stop the test before the next line dereferences
    // it.
    ASSERT_TRUE(options->now);
    // The argument gives no seconds: they are read as zero, and ToString writes them out.
    EXPECT_EQ(options->now->ToString(), "2027-03-05T08:30:00");
}

TEST(CommandLine, ACampaignIsAutoplayedAndTakesADifficulty) {
    const auto options = app::ParseCommandLine({"--campaign", "20", "--difficulty", "2"});
    ASSERT_TRUE(options) << options.GetError().message;
    EXPECT_EQ(options->campaign, 20);
    EXPECT_EQ(options->difficulty, 2);
    // Nothing in the arguments asks for autoplay; --campaign alone switches it on.
    EXPECT_TRUE(options->autoplay);
}

TEST(CommandLine, RejectsBadArgumentsWithAMessage) {
    // Each fragment is only part of the message, so the wording around it may change. Some values
    // guard particular traps. 4294967297 is 2^32 + 1 and would become a valid 1 if cut to 32 bits
    // before the range check. "nan" compares false with both limits, so a test for too small or
    // too large would let it through. 2027-02-30 has the right shape but is no day of the
    // calendar. The repeated --hero comes with --level, so the missing level cannot be the error
    // reported.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--frames"}, "needs a value"},
        {{"--frames", "0"}, "from 1 to"},
        {{"--frames", "ten"}, "whole number from 1"},
        {{"--frames", "4294967297"}, "from 1 to 2147483647"},
        {{"--size", "1600"}, "WIDTHxHEIGHT"},
        {{"--size", "1600x0"}, "from 64 to 8192"},
        {{"--size", "x720"}, "WIDTHxHEIGHT"},
        {{"--dump-state", "d", "--dump-every", "3000000000"}, "from 1 to"},
        {{"--seed", "-3"}, "non-negative"},
        {{"--dump-every", "5"}, "needs --dump-state"},
        {{"--screenshot-at", "5"}, "needs --screenshot"},
        {{"--screenshot-every", "2"}, "needs --screenshot DIR"},
        {{"--screenshot", "d", "--screenshot-at", "3", "--screenshot-every", "2"}, "no --screenshot-at"},
        {{"--screenshot", "d", "--screenshot-every", "0"}, "from 1 to"},
        {{"--enemy-level", "1001"}, "from 0 to 1000"},
        {{"--enemy-level", "-1"}, "from 0 to"},
        {{"--report"}, "needs a value"},
        {{"--frame-times"}, "needs a value"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--render-scale", "0.4"}, "--render-scale needs a scale from 0.5 to 1, not '0.4'"},
        {{"--render-scale", "1.5"}, "not '1.5'"},
        {{"--render-scale", "nan"}, "not 'nan'"},
        {{"--render-scale", "half"}, "not 'half'"},
        {{"--now", "tomorrow"}, "--now needs a local date and time such as 2027-03-05T08:30, not 'tomorrow'"},
        {{"--now", "2027-02-30T08:30"}, "not '2027-02-30T08:30'"},
        {{"--campaign", "0"}, "number of levels from 1 to 999"},
        {{"--campaign", "2", "--level", "3"}, "cannot be combined with --level"},
        {{"--campaign", "2", "--scene", "Arena"}, "cannot be combined with --scene Arena"},
        {{"--campaign", "2", "--hero", "1"}, "--hero needs --level N"},
        {{"--keep-replay", "--record", "r.replay"}, "cannot be combined with --record"},
        {{"--bot-touch"}, "--bot-touch needs --autoplay"},
        {{"--replay", "r.replay", "--bot-touch"}, "cannot be combined with --bot-touch"},
        {{"--replay", "r.replay", "--keep-replay"}, "cannot be combined with --keep-replay"},
        // A repeated option is refused, not settled by the last value; a switch and its short form too.
        {{"--frames", "2", "--seed", "1", "--frames", "3"}, "--frames is given more than once"},
        {{"--autoplay", "--autoplay"}, "--autoplay is given more than once"},
        {{"-h", "--help"}, "--help is given more than once"},
        {{"--level", "3", "--hero", "1", "--hero", "1"}, "--hero is given more than once"},
    };
    for (const auto& [args, fragment] : cases) {
        const auto options = app::ParseCommandLine(args);
        // A row that is wrongly accepted ends the whole test here, since there is no error to
        // read; the fragment tells which row it was.
        ASSERT_FALSE(options) << fragment;
        EXPECT_EQ(options.GetError().code, engine::ErrorCode::BadInput);
        EXPECT_NE(options.GetError().message.find(fragment), std::string::npos) << options.GetError().message;
    }
}

} // namespace
