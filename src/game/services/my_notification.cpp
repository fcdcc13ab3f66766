/*
 * Hands notifications to the plug-in and keeps a stored list of their ids. Sending draws an id,
 * adds it to NotificationData and then calls the plug-in; cancelling the schedule walks that same
 * list and empties it. The plug-in's yes-or-no answers go through one check, which shares its log
 * flag with the id generator in a service of the current engine.
 */
#include "game/services/my_notification.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/local_clock.h"
#include "engine/platform/notification_plugin.h"
#include "game/services/notification_data.h"

#include <limits>

namespace game {
namespace {

// The bridge's own state for the run: its id generator (apart from the game's random numbers, so a
// schedule never changes a fight) and whether a failure has been told.
struct BridgeState {
    engine::Random ids{0};
    bool seeded = false;
    bool failureLogged = false;
};

BridgeState& State() {
    return engine::Engine::Current().Service<BridgeState>();
}

// The first call seeds from the clock; left at seed 0, each run would repeat the same ids and
// could collide with notifications still scheduled by an earlier run.
int32_t NewId() {
    BridgeState& state = State();
    if (!state.seeded) {
        state.ids.Seed(static_cast<uint64_t>(engine::LocalClock::Current().Now().seconds));
        state.seeded = true;
    }
    return state.ids.Range(0, std::numeric_limits<int32_t>::max());
}

engine::NotificationPlugin::Context AppContext() {
    return engine::NotificationPlugin::Context{MyNotification::ProductName};
}

// The caller has already made the plug-in call when this runs, so calls go on after the log falls
// silent. The flag is shared: a refused start also silences a later refused cancel.
void Check(bool taken, const char* call) {
    if (!taken && !State().failureLogged) {
        State().failureLogged = true;
        engine::Log::Line(std::string("notifications: the notification plug-in refused ") + call +
                          "; the game goes on without it");
    }
}

} // namespace

void MyNotification::SendPush(const std::string& title, const std::string& des, int timeDelay, bool isSpecial,
                              const std::string& callBack) {
    const int32_t id = NewId();
    // The id is saved before the plug-in is called, so nothing gets scheduled that the list does
    // not know.
    NotificationData data = NotificationData::Load();
    data.notificationID.push_back(id);
    data.Save();
    const engine::NotificationPlugin::Push push{MainActivityClass, id, title, des, timeDelay, callBack};
    engine::NotificationPlugin& plugin = engine::NotificationPlugin::Current();
    if (isSpecial) {
        Check(plugin.startSpecial(AppContext(), push), "startSpecial");
    } else {
        Check(plugin.start(AppContext(), push), "start");
    }
}

void MyNotification::CancelAllDisplayNotification() {
    Check(engine::NotificationPlugin::Current().clearAllNotification(AppContext()), "clearAllNotification");
}

void MyNotification::CancelAllScheduleNotification() {
    NotificationData data = NotificationData::Load();
    engine::Log::Line("Cancel Noti - Count " + std::to_string(data.notificationID.size()));
    for (const int32_t id : data.notificationID) {
        Check(engine::NotificationPlugin::Current().CancelScheduledNotification(AppContext(), id),
              "CancelScheduledNotification");
        engine::Log::Line("Cancel Noti - " + std::to_string(id));
    }
    // The list is emptied whatever the plug-in answered, so the next schedule starts from none.
    data.notificationID.clear();
    data.Save();
}

std::string MyNotification::GetNotificationCallback() {
    return engine::NotificationPlugin::Current().TakeLaunchCallBack();
}

} // namespace game
