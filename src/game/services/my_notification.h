#pragma once

#include <string>

namespace game {

// The game's bridge to the notification plug-in (engine::NotificationPlugin::Current()): every
// scheduled id is remembered in NotificationData so that it can be cancelled later. A plug-in call
// that fails is logged once a run and the game goes on.
class MyNotification {
public:
    MyNotification() = delete;

    // The app's main activity, which a notification opens.
    static constexpr const char* MainActivityClass = "com.knucklealley.game.MainActivity";
    static constexpr const char* ProductName = "Knuckle Alley";

    // Schedules `des` under `title` to show `timeDelay` seconds from now with a new random id;
    // `callBack` is handed back when the notification opens the game.
    static void SendPush(const std::string& title, const std::string& des, int timeDelay, bool isSpecial,
                         const std::string& callBack);
    static void CancelAllDisplayNotification();
    // Cancels every remembered id and leaves an empty list.
    static void CancelAllScheduleNotification();
    // The tag of the notification that opened the game, once; empty otherwise.
    static std::string GetNotificationCallback();
};

} // namespace game
