/*
 * Checks how desktop notifications are scheduled and cancelled through user timers, and what is
 * logged where there is no service. A lambda takes the place of the command runner and only
 * records or counts calls, so no timer is really started. The flag after it says whether the
 * service is there.
 */
#include "engine/platform/notification_plugin.h"

#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using Argv = std::vector<std::string>;

TEST(DesktopNotifications, EachNotificationIsAUserTimerRunningNotifySendWithTheTextsAsTheyAre) {
    std::vector<Argv> runs;
    engine::DesktopNotifications desktop(
        [&](const Argv& argv) {
            runs.push_back(argv);
            return true;
        },
        true);
    const engine::NotificationPlugin::Context context{"Knuckle Alley"};
    // Texts a shell would take apart are plain arguments here.
    engine::NotificationPlugin::Push push{"Main", 42, "Knuckle Alley", "$(rm -rf ~); `x` \"y\"", 3600, "d1"};
    EXPECT_TRUE(desktop.startSpecial(context, push));
    EXPECT_TRUE(desktop.CancelScheduledNotification(context, 42));
    ASSERT_EQ(runs.size(), 2u);
    // The unit name is the app's name in lower case with hyphens, plus the id: "Knuckle Alley" and
    // 42 give knuckle-alley-notification-42. Cancelling has to build the same name to find the
    // timer. The "--" ends the options, so a title starting with a dash is still a title.
    EXPECT_EQ(runs[0],
              (Argv{"systemd-run", "--user", "--quiet", "--collect", "--unit=knuckle-alley-notification-42",
                    "--on-active=3600s", "--timer-property=AccuracySec=1s", "notify-send", "--urgency=normal",
                    "--app-name=Knuckle Alley", "--", "Knuckle Alley", "$(rm -rf ~); `x` \"y\""}));
    EXPECT_EQ(runs[1],
              (Argv{"systemctl", "--user", "--quiet", "stop", "knuckle-alley-notification-42.timer"}));
}

TEST(DesktopNotifications, WithoutAServiceItSaysSoOnceAndKeepsTheScheduleInTheLog) {
    testing_support::LogCapture log;
    int runs = 0;
    engine::DesktopNotifications desktop(
        [&](const Argv&) {
            ++runs;
            return true;
        },
        false);
    const engine::NotificationPlugin::Context context{"Knuckle Alley"};
    for (int id = 1; id <= 3; ++id) {
        EXPECT_TRUE(desktop.start(context, {"Main", id, "Knuckle Alley", "Come back", 60 * id, "d1"}));
        EXPECT_TRUE(desktop.CancelScheduledNotification(context, id));
    }
    EXPECT_EQ(runs, 0);
    int unavailable = 0, scheduled = 0;
    for (const std::string& line : log.Lines()) {
        unavailable += line.find("no notification service here") != std::string::npos ? 1 : 0;
        // rfind from position 0 matches only at the start of a line, so other lines that merely
        // mention a notification are not counted.
        scheduled += line.rfind("notification ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(unavailable, 1);
    EXPECT_EQ(scheduled, 3);
    // The delay is 60 * id, so id 2 waits 120 s.
    EXPECT_TRUE(log.Contains("notification 2 in 120 s, \"d1\": Knuckle Alley: Come back"));
}

} // namespace
