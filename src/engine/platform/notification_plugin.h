#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The calls of the notification plug-in that posts local notifications while the game is away (the
// Java plug-in of the Android build; on desktop the freedesktop notification service or a logged
// schedule). Every call answers whether the plug-in took it; a false is no reason to stop the game.
// The game reaches the plug-in through NotificationPlugin::Current().
class NotificationPlugin {
public:
    // What the plug-in needs to reach the app: the Android application context stands behind it.
    struct Context {
        std::string application;
    };
    // One notification to post `timeDelay` seconds from now; `callBack` comes back at launch.
    struct Push {
        std::string activityClass;
        int32_t id = 0;
        std::string title;
        std::string des;
        int timeDelay = 0;
        std::string callBack;
    };

    virtual ~NotificationPlugin() = default;
    virtual bool start(const Context& context, const Push& push) = 0;
    // A notification with the special (high-importance) channel.
    virtual bool startSpecial(const Context& context, const Push& push) = 0;
    virtual bool CancelScheduledNotification(const Context& context, int32_t id) = 0;
    // Removes every notification of the app that is on show.
    virtual bool clearAllNotification(const Context& context) = 0;
    // The tag of the notification that launched the app, once; empty when there is none.
    virtual std::string TakeLaunchCallBack() { return {}; }

    static NotificationPlugin& Current();
    // Not owned; null restores the default, which keeps the schedule in the log.
    static void SetCurrent(NotificationPlugin* plugin);
};

// The schedule written to the log, one line a call: headless runs, and desktops without a
// notification service.
class LoggedNotifications : public NotificationPlugin {
public:
    bool start(const Context& context, const Push& push) override;
    bool startSpecial(const Context& context, const Push& push) override;
    bool CancelScheduledNotification(const Context& context, int32_t id) override;
    bool clearAllNotification(const Context& context) override;
};

// Freedesktop notifications at their time also after the game has closed: each notification is a
// transient user timer of the service manager ("knuckle-alley-notification-<id>.timer") that runs
// notify-send. Arguments go to the programs as they are, never through a shell. Where the desktop has
// no session bus or lacks the programs, it says so in one log line and keeps the logged schedule.
class DesktopNotifications : public NotificationPlugin {
public:
    // Runs a program with its arguments (argv[0] is looked up on PATH); false when it could not start.
    using Runner = std::function<bool(const std::vector<std::string>& argv)>;
    // The default runner starts the program and never waits for it.
    explicit DesktopNotifications(Runner runner = {}, bool available = ServiceAvailable());
    ~DesktopNotifications() override;

    bool start(const Context& context, const Push& push) override;
    bool startSpecial(const Context& context, const Push& push) override;
    bool CancelScheduledNotification(const Context& context, int32_t id) override;
    bool clearAllNotification(const Context& context) override;

    // A user session bus and systemd-run, systemctl and notify-send on PATH.
    static bool ServiceAvailable();
    static std::string TimerUnit(int32_t id);

private:
    bool Schedule(const Context& context, const Push& push, const char* urgency);
    bool Usable();

    Runner _run;
    bool _available;
    bool _saidUnavailable = false;
    LoggedNotifications _log;
};

// Test double: remembers every call, and fails every call while told to.
class RecordingNotifications : public NotificationPlugin {
public:
    struct Call {
        std::string name;
        Context context;
        Push push;
    };
    bool start(const Context& context, const Push& push) override { return Record("start", context, push); }
    bool startSpecial(const Context& context, const Push& push) override {
        return Record("startSpecial", context, push);
    }
    bool CancelScheduledNotification(const Context& context, int32_t id) override {
        Push push;
        push.id = id;
        return Record("CancelScheduledNotification", context, push);
    }
    bool clearAllNotification(const Context& context) override {
        return Record("clearAllNotification", context, {});
    }
    std::vector<Call> calls;
    bool failing = false;

private:
    bool Record(std::string name, const Context& context, const Push& push) {
        calls.push_back(Call{std::move(name), context, push});
        return !failing;
    }
};

} // namespace engine
