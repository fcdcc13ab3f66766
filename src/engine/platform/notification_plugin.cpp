/*
 * Delivers scheduled notifications to the log or, on a desktop, to systemd timers that run
 * notify-send. DesktopNotifications logs each request first; if the service is available, it then
 * hands a command line to its runner, which is Spawn unless the caller supplied another. A unit
 * name made from the notification's id links a cancellation to its timer. An Engine service holds
 * the plugin in use, with the logging one as default.
 */
#include "engine/platform/notification_plugin.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace engine {
namespace {

LoggedNotifications g_logged;

struct InstalledPlugin {
    NotificationPlugin* plugin = &g_logged;
};

// Looks in each PATH directory in turn and skips empty entries. Without PATH nothing is found.
bool OnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    std::string_view rest = path;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        std::error_code ec;
        if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / program, ec)) {
            return true;
        }
        // The last entry has no colon after it, so rest becomes empty and the loop ends.
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return false;
}

// Starts the program without a shell and reaps it when it ends, without waiting for it.
bool Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        // Only borrows the strings of argv, which stays alive until the call returns.
        args.push_back(const_cast<char*>(arg.c_str())); // NOLINT: posix_spawn's signature
    }
    // The argument array must end with a null pointer.
    args.push_back(nullptr);
    // The programs' own chatter (a timer already gone) stays out of the game's terminal.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Descriptors 1 and 2 are standard output and error. They are redirected in the child only.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    // posix_spawnp returns an error number directly and does not report through errno.
    if (failed != 0) {
        return false;
    }
    // Earlier children that have ended are reaped here, so none lingers as a zombie.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    // True means that the program was started; its exit status is not looked at.
    return true;
}

} // namespace

NotificationPlugin& NotificationPlugin::Current() {
    return *Engine::Current().Service<InstalledPlugin>().plugin;
}

void NotificationPlugin::SetCurrent(NotificationPlugin* plugin) {
    Engine::Current().Service<InstalledPlugin>().plugin = plugin != nullptr ? plugin : &g_logged;
}

// The log line is the whole delivery, so this reports success at once and no timer is set.
bool LoggedNotifications::start(const Context&, const Push& push) {
    Log::Line("notification " + std::to_string(push.id) + " in " + std::to_string(push.timeDelay) + " s, \"" +
              push.callBack + "\": " + push.title + ": " + push.des);
    return true;
}

bool LoggedNotifications::startSpecial(const Context& context, const Push& push) {
    return start(context, push);
}

bool LoggedNotifications::CancelScheduledNotification(const Context&, int32_t) {
    return true;
}

bool LoggedNotifications::clearAllNotification(const Context&) {
    return true;
}

// An empty runner is replaced by Spawn. Passing one lets a caller receive the commands without
// starting programs.
DesktopNotifications::DesktopNotifications(Runner runner, bool available)
    : _run(runner ? std::move(runner) : Runner(Spawn)), _available(available) {}

DesktopNotifications::~DesktopNotifications() {
    // Reaps children that have already ended. WNOHANG keeps shutdown from waiting for one that is
    // still running.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

bool DesktopNotifications::ServiceAvailable() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // Either sign of a session bus is enough: a non-empty address, or the bus socket in the
    // runtime directory.
    const bool hasBus = (bus != nullptr && *bus != '\0') ||
                        (runtime != nullptr && std::filesystem::exists(std::string(runtime) + "/bus", ec));
    return hasBus && OnPath("systemd-run") && OnPath("systemctl") && OnPath("notify-send");
}

// Must give the same name for scheduling and cancelling, so it depends on nothing but the id.
std::string DesktopNotifications::TimerUnit(int32_t id) {
    return "knuckle-alley-notification-" + std::to_string(id);
}

bool DesktopNotifications::Usable() {
    // The flag limits this message to once per object, however many requests follow.
    if (!_available && !_saidUnavailable) {
        _saidUnavailable = true;
        Log::Line("desktop notifications: no notification service here (a session bus with systemd-run and "
                  "notify-send); the schedule is only logged");
    }
    return _available;
}

bool DesktopNotifications::Schedule(const Context& context, const Push& push, const char* urgency) {
    _log.start(context, push);
    if (!Usable()) {
        // Counts as success, because the request has been logged.
        return true;
    }
    // The delay is at least one second, so 0 or a negative value becomes "1s". --collect unloads
    // the unit even after a failure, which frees its name. AccuracySec narrows systemd's default
    // timer slack of a minute. The "--" keeps a title that starts with a dash from being read as
    // an option, and with no shell involved the texts need no quoting.
    return _run({"systemd-run", "--user", "--quiet", "--collect", "--unit=" + TimerUnit(push.id),
                 "--on-active=" + std::to_string(std::max(push.timeDelay, 1)) + "s",
                 "--timer-property=AccuracySec=1s", "notify-send", std::string("--urgency=") + urgency,
                 "--app-name=" + context.application, "--", push.title, push.des});
}

bool DesktopNotifications::start(const Context& context, const Push& push) {
    return Schedule(context, push, "low");
}

bool DesktopNotifications::startSpecial(const Context& context, const Push& push) {
    return Schedule(context, push, "normal");
}

bool DesktopNotifications::CancelScheduledNotification(const Context&, int32_t id) {
    if (!Usable()) {
        return true;
    }
    // Stops the timer unit, so a pending notification never fires. One that is already shown stays
    // on screen.
    return _run({"systemctl", "--user", "--quiet", "stop", TimerUnit(id) + ".timer"});
}

bool DesktopNotifications::clearAllNotification(const Context&) {
    // The notification service closes a shown notification only by the id it gave out, which
    // notify-send keeps to itself: shown ones stay until the player dismisses them.
    return true;
}

} // namespace engine
