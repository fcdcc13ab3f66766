#pragma once

#include "engine/core/component.h"
#include "engine/platform/local_clock.h"

#include <string>
#include <vector>

namespace game {

// One notification of the schedule: its tag, which of the three text sets it draws from, and when it
// shows, in seconds from the moment the schedule is built (truncated toward zero).
struct ScheduledNotification {
    enum class Texts { Morning, Noon, Evening };
    std::string tag;
    Texts texts = Texts::Morning;
    int timeDelay = 0;
};

// The invitations back built when the game goes to the background at `now`: today's noon and evening
// ones while they are still ahead (before 09:00 both, 09:00 to 14:59 the evening one), then 27 fixed
// ones over the next 60 days at 08:00, 12:00:28 and 20:00 local time.
std::vector<ScheduledNotification> NotificationSchedule(engine::LocalDateTime now);

// Invites the player back while the game is away: at its start and on every return it cancels what
// is scheduled or on show; going to the background schedules the invitations with a random text each
// from the editor-filled sets. Lives on the services object, so one instance serves the whole run.
class NotificationControl : public engine::Behaviour {
    KA_COMPONENT(NotificationControl)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    void BuildSchedule();
    static void CancelAll();

    std::vector<std::string> txt8h;
    std::vector<std::string> txt12h;
    std::vector<std::string> txt20h;

private:
    const std::string& PickText(ScheduledNotification::Texts texts);
    bool _serving = false;
};

void RegisterNotificationComponents();

} // namespace game
