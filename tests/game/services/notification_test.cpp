/*
 * Checks the reminders the game schedules when the player leaves and withdraws on return.
 * NotificationSchedule turns the local time into a list of tags and delays; NotificationControl
 * sends that list to the plug-in on pause and saves the ids it used. On resume or at the next
 * start the saved ids are cancelled and the list is emptied. A fixed clock and a recording plug-in
 * replace the platform's, so tests can read the exact calls and their order.
 */
#include "game/services/notification_control.h"

#include "engine/core/game_object.h"
#include "engine/platform/local_clock.h"
#include "engine/platform/notification_plugin.h"
#include "engine/prefs/player_prefs.h"
#include "game/services/my_notification.h"
#include "game/services/notification_data.h"
#include "support/prefs_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using game::NotificationData;
using Texts = game::ScheduledNotification::Texts;

// The parsed value is used unchecked, so the text must be a valid local time; seconds may be left
// out.
engine::LocalDateTime At(const char* text) {
    return *engine::LocalDateTime::Parse(text);
}

// Turns a delay back into the local time at which the notification appears, so the tests can
// compare clock times instead of seconds.
std::string ShownAt(engine::LocalDateTime now, int delay) {
    return engine::LocalDateTime{now.seconds + delay}.ToString();
}

TEST(NotificationSchedule, TodaysEntriesDependOnTheHourAndEveryEntryFallsOnItsLocalTime) {
    // The later days always give 27 entries, and today adds up to two. Before 10:00 both noon and
    // evening are added, from 10:00 only the evening, and from 15:00 neither, though 20:00 is
    // still ahead. The times on either side of 15:00 pin that limit to the minute.
    const struct {
        const char* now;
        size_t count;
        const char* firstTag;
        const char* firstAt;
    } cases[] = {
        {"2027-03-05T08:30", 29, "d0", "2027-03-05T12:00:28"},
        {"2027-03-05T00:10", 29, "d0", "2027-03-05T12:00:28"},
        {"2027-03-05T10:00", 28, "d0-1", "2027-03-05T20:00:00"},
        {"2027-03-05T14:59", 28, "d0-1", "2027-03-05T20:00:00"},
        {"2027-03-05T15:00", 27, "d1", "2027-03-06T08:00:00"},
        {"2027-03-05T23:30", 27, "d1", "2027-03-06T08:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        const engine::LocalDateTime now = At(c.now);
        const std::vector<game::ScheduledNotification> schedule = game::NotificationSchedule(now);
        ASSERT_EQ(schedule.size(), c.count);
        EXPECT_EQ(schedule.front().tag, c.firstTag);
        EXPECT_EQ(ShownAt(now, schedule.front().timeDelay), c.firstAt);
        EXPECT_EQ(schedule.back().tag, "d60-2");
        EXPECT_EQ(ShownAt(now, schedule.back().timeDelay), "2027-05-04T20:00:00");
        for (const game::ScheduledNotification& entry : schedule) {
            // Skips the 11 characters of the date and the T, leaving the clock time.
            const std::string clock = ShownAt(now, entry.timeDelay).substr(11);
            EXPECT_EQ(clock, entry.texts == Texts::Morning ? "08:00:00"
                             : entry.texts == Texts::Noon  ? "12:00:28"
                                                           : "20:00:00")
                << entry.tag;
            EXPECT_GT(entry.timeDelay, 0) << entry.tag;
        }
    }
}

TEST(NotificationSchedule, DelaysAreTruncatedTowardZero) {
    // 08:00 + 0.167 days is 12:00:28.8: from 08:30:00 that is 12628.8 s, sent as 12628.
    EXPECT_EQ(game::NotificationSchedule(At("2027-03-05T08:30")).front().timeDelay, 12628);
}

class NotificationControlTest : public testing_support::PrefsTest {
protected:
    // The clock and the plug-in are reached through global pointers, so they must be set before a
    // Run creates its control. TearDown clears them again, since they point at members of this
    // fixture and would dangle after the test.
    void SetUp() override {
        PrefsTest::SetUp();
        engine::LocalClock::SetCurrent(&_clock);
        engine::NotificationPlugin::SetCurrent(&_plugin);
    }
    void TearDown() override {
        engine::NotificationPlugin::SetCurrent(nullptr);
        engine::LocalClock::SetCurrent(nullptr);
        PrefsTest::TearDown();
    }
    // A run of the game: a world whose services object carries the control, started.
    struct Run {
        testing_support::TestWorld world;
        game::NotificationControl* control = nullptr;
        // The texts are filled in before the step that starts the control. The three lists differ
        // in length, and noon has a single text, so its choice is predictable.
        explicit Run() {
            engine::GameObject* services = world->CreateGameObject("Services");
            control = services->AddComponent<game::NotificationControl>();
            control->txt8h = {"morning a", "morning b"};
            control->txt12h = {"noon"};
            control->txt20h = {"evening a", "evening b", "evening c"};
            world.Step();
        }
    };
    // Ids are kept in the order of the calls, as in Cancelled() below, so comparing the two lists
    // also checks their order.
    std::vector<int32_t> Started() const {
        std::vector<int32_t> ids;
        for (const auto& call : _plugin.calls) {
            if (call.name == "startSpecial") {
                ids.push_back(call.push.id);
            }
        }
        return ids;
    }
    std::vector<int32_t> Cancelled() const {
        std::vector<int32_t> ids;
        for (const auto& call : _plugin.calls) {
            if (call.name == "CancelScheduledNotification") {
                ids.push_back(call.push.id);
            }
        }
        return ids;
    }

    engine::FixedClock _clock{At("2027-03-05T08:30")};
    engine::RecordingNotifications _plugin;
};

TEST_F(NotificationControlTest, GoingAwaySchedulesEveryEntryWithItsTextsAndRememberedIds) {
    Run run;
    run.world->SetApplicationPaused(true);
    const std::vector<int32_t> ids = Started();
    ASSERT_EQ(ids.size(), 29u);
    // The saved list must match what was sent, because it is the sole means of cancelling later.
    // Ids must differ too, or one notification could replace another.
    EXPECT_EQ(NotificationData::Load().notificationID, ids);
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), ids.size());
    for (const auto& call : _plugin.calls) {
        if (call.name != "startSpecial") {
            continue;
        }
        EXPECT_EQ(call.context.application, "Knuckle Alley");
        EXPECT_EQ(call.push.activityClass, game::MyNotification::MainActivityClass);
        EXPECT_EQ(call.push.title, "Knuckle Alley");
        EXPECT_GE(call.push.id, 0);
        // Later days mark noon with "-1", as in "d5-1". Today is different: its noon is plain "d0"
        // and "d0-1" is its evening, so both are handled apart. Other entries pick from several
        // texts, so they are only checked for having one.
        const bool noon = call.push.callBack.find("-1") != std::string::npos && call.push.callBack != "d0-1";
        if (call.push.callBack == "d0" || noon) {
            EXPECT_EQ(call.push.des, "noon") << call.push.callBack;
        } else {
            EXPECT_FALSE(call.push.des.empty());
        }
    }
}

TEST_F(NotificationControlTest, ReturningCancelsEveryIdAndLeavesAnEmptyListAlsoAfterARestart) {
    std::vector<int32_t> firstIds;
    {
        Run run;
        run.world->SetApplicationPaused(true);
        firstIds = Started();
        _plugin.calls.clear();
        run.world->SetApplicationPaused(false);
        EXPECT_EQ(Cancelled(), firstIds);
        EXPECT_EQ(engine::PlayerPrefs::GetString(NotificationData::Key), R"({"notificationID":[]})");
        // Away again, then the game is closed while away.
        _clock.Set(At("2027-03-05T15:00"));
        // At 15:00 nothing is left for today, so 27 entries are sent, and their ids replace the 29
        // already cancelled.
        run.world->SetApplicationPaused(true);
        firstIds = Started();
        ASSERT_EQ(firstIds.size(), 27u);
    }
    Reopen();
    _plugin.calls.clear();
    // Starting is enough to cancel, with no resume event. The first run's world is gone and the
    // preferences were reopened, so these ids can only come from storage.
    Run restarted;
    EXPECT_EQ(Cancelled(), firstIds);
    EXPECT_TRUE(NotificationData::Load().notificationID.empty());
    EXPECT_EQ(_plugin.calls.front().name, "clearAllNotification");
}

TEST_F(NotificationControlTest, ABrokenIdListIsANewEmptyOneWithOneLogLineAndNothingCancelled) {
    // The loop runs up to and including MaxIds, which makes a list one id longer than allowed.
    std::string huge = R"({"notificationID":[)";
    for (size_t i = 0; i <= NotificationData::MaxIds; ++i) {
        huge += (i == 0 ? "" : ",") + std::to_string(i);
    }
    huge += "]}";
    // Each text fails in its own way: not JSON, a fraction, a string, a number beyond 32 bits
    // (4294967296 is 2^32), a list that is not an array, a wrong root, a missing member and too
    // many ids. One bad id discards the list as a whole.
    for (const std::string& stored :
         {std::string("not json"), std::string(R"({"notificationID":[1.5]})"),
          std::string(R"({"notificationID":["7"]})"), std::string(R"({"notificationID":[4294967296]})"),
          std::string(R"({"notificationID":7})"), std::string("[1,2]"), std::string(R"({"ids":[1]})"),
          huge}) {
        SCOPED_TRACE(stored.substr(0, 40));
        engine::PlayerPrefs::SetString(NotificationData::Key, stored);
        _plugin.calls.clear();
        testing_support::LogCapture log;
        game::MyNotification::CancelAllScheduleNotification();
        EXPECT_TRUE(Cancelled().empty());
        EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                                [](const std::string& line) {
                                    return line.find("notification_data") != std::string::npos;
                                }),
                  1);
        // The broken text is overwritten, so the next start reads a good list and does not
        // complain again.
        EXPECT_EQ(engine::PlayerPrefs::GetString(NotificationData::Key), R"({"notificationID":[]})");
    }
}

TEST_F(NotificationControlTest, AFailingPluginIsToldOnceAndTheScheduleGoesOn) {
    _plugin.failing = true;
    testing_support::LogCapture log;
    Run run;
    run.world->SetApplicationPaused(true);
    run.world->SetApplicationPaused(false);
    // The plug-in refuses every call yet records it, so 29 starts and 29 cancels are seen. Among
    // all those refusals a single line is logged.
    EXPECT_EQ(Started().size(), 29u);
    EXPECT_EQ(Cancelled().size(), 29u);
    EXPECT_EQ(std::count_if(
                  log.Lines().begin(), log.Lines().end(),
                  [](const std::string& line) { return line.find("plug-in refused") != std::string::npos; }),
              1);
}

} // namespace
