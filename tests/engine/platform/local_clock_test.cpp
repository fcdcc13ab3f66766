/*
 * Checks that LocalDateTime converts between text and a count of seconds by the rules of the
 * calendar, and that LocalClock hands out the installed clock. Texts go through Parse and back
 * through ToString, with hour, day and start of day read in between. Refused texts must give an
 * error, not a corrected date.
 */
#include "engine/platform/local_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalDateTime, ParsesTheCommandLineFormAndPrintsItBack) {
    // Seconds may be left out and are then printed as 00. 2028 is a leap year, so 29 February
    // stands, and the 1969 row covers a date before the Unix epoch.
    const struct {
        const char* text;
        const char* printed;
        int hour;
        int day;
    } cases[] = {
        {"2027-03-05T08:30", "2027-03-05T08:30:00", 8, 5},
        {"2027-03-05T23:59:59", "2027-03-05T23:59:59", 23, 5},
        {"2028-02-29T00:00", "2028-02-29T00:00:00", 0, 29},
        {"1969-12-31T15:00", "1969-12-31T15:00:00", 15, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Result<engine::LocalDateTime> parsed = engine::LocalDateTime::Parse(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->ToString(), c.printed);
        EXPECT_EQ(parsed->Hour(), c.hour);
        EXPECT_EQ(parsed->DayOfMonth(), c.day);
        // Skips the ten characters of the date, leaving the time.
        EXPECT_EQ(parsed->StartOfDay().ToString().substr(10), "T00:00:00");
    }
}

TEST(LocalDateTime, DaysFollowTheCalendarAcrossMonthsAndYears) {
    // 20:00 plus 6 hours is 26:00, which is 02:00 on the next day, here also a new month and year.
    const engine::LocalDateTime night = engine::LocalDateTime::Of(2027, 12, 31, 20);
    EXPECT_EQ(engine::LocalDateTime{night.seconds + 6 * 3600}.ToString(), "2028-01-01T02:00:00");
    const engine::LocalDateTime feb = engine::LocalDateTime::Of(2027, 2, 28, 12);
    EXPECT_EQ(engine::LocalDateTime{feb.seconds + 86400}.ToString(), "2027-03-01T12:00:00");
}

TEST(LocalDateTime, RefusesTextsThatAreNoDateAndTime) {
    // Each text breaks one rule: 2027 has no 29 February, hours end at 23, minutes and seconds at
    // 59, and signs, zone letters and one-digit fields are not accepted.
    for (const char* text :
         {"", "tomorrow", "2027-03-05", "2027-03-05 08:30", "2027-13-05T08:30", "2027-02-29T08:30",
          "2027-03-05T24:00", "2027-03-05T08:60", "2027-03-05T08:30:60", "+027-03-05T08:30",
          "2027-03-05T08:30Z", "2027-3-5T8:30"}) {
        SCOPED_TRACE(text);
        engine::Result<engine::LocalDateTime> parsed = engine::LocalDateTime::Parse(text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.GetError().code, engine::ErrorCode::BadInput);
    }
}

TEST(LocalClock, AnInstalledClockIsTheOneEveryReaderSeesUntilRemoved) {
    engine::FixedClock fixed(engine::LocalDateTime::Of(2027, 3, 5, 8, 30));
    engine::LocalClock::SetCurrent(&fixed);
    EXPECT_EQ(engine::LocalClock::Current().Now().ToString(), "2027-03-05T08:30:00");
    // The clock is a local and must be uninstalled before it goes out of scope.
    engine::LocalClock::SetCurrent(nullptr);
    EXPECT_NE(&engine::LocalClock::Current(), &fixed);
}

} // namespace
