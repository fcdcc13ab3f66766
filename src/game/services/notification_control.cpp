/*
 * Turns the moment the game is paused into a list of timed invitations and sends them through
 * MyNotification. NotificationSchedule only computes tags, text sets and delays; BuildSchedule
 * clears what is pending, asks for that list, picks a text for each entry and sends it. Start and
 * the return from a pause cancel everything again. Only the component that claimed the engine-wide
 * instance in Awake reacts, so Awake has to run before the other callbacks.
 */
#include "game/services/notification_control.h"

#include "engine/core/engine.h"
#include "engine/core/engine_instance.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/resources/component_registry.h"
#include "game/services/my_notification.h"

#include <array>

namespace game {
namespace {

constexpr double SecondsPerDay = 86400.0;

struct FixedEntry {
    // Days after 08:00 today; the fractions are single-precision values widened, as stored, so
    // 0.167 days fall 28.8 s past four hours.
    float offset;
    ScheduledNotification::Texts texts;
    const char* tag;
};

using T = ScheduledNotification::Texts;
// In these tags the number is the day, a bare tag is the morning, \"-1\" noon and \"-2\" evening.
// Today's two entries below differ: \"d0\" is noon and \"d0-1\" evening.
constexpr std::array<FixedEntry, 27> FixedEntries = {{
    {1.0f, T::Morning, "d1"},   {1.167f, T::Noon, "d1-1"},   {1.5f, T::Evening, "d1-2"},
    {2.0f, T::Morning, "d2"},   {3.0f, T::Morning, "d3"},    {5.0f, T::Morning, "d5"},
    {7.0f, T::Morning, "d7"},   {7.167f, T::Noon, "d7-1"},   {7.5f, T::Evening, "d7-2"},
    {14.0f, T::Morning, "d14"}, {14.167f, T::Noon, "d14-1"}, {14.5f, T::Evening, "d14-2"},
    {21.0f, T::Morning, "d21"}, {21.167f, T::Noon, "d21-1"}, {21.5f, T::Evening, "d21-2"},
    {30.0f, T::Morning, "d30"}, {30.167f, T::Noon, "d30-1"}, {30.5f, T::Evening, "d30-2"},
    {40.0f, T::Morning, "d40"}, {40.167f, T::Noon, "d40-1"}, {40.5f, T::Evening, "d40-2"},
    {50.0f, T::Morning, "d50"}, {50.167f, T::Noon, "d50-1"}, {50.5f, T::Evening, "d50-2"},
    {60.0f, T::Morning, "d60"}, {60.167f, T::Noon, "d60-1"}, {60.5f, T::Evening, "d60-2"},
}};

constexpr FixedEntry TodayNoon{0.167f, T::Noon, "d0"};
constexpr FixedEntry TodayEvening{0.5f, T::Evening, "d0-1"};

// The game's own draw order stays untouched: the texts come from a generator of their own.
struct TextDraws {
    engine::Random random{0x6e6f7469};
};

} // namespace

std::vector<ScheduledNotification> NotificationSchedule(engine::LocalDateTime now) {
    const double base = static_cast<double>(now.StartOfDay().seconds) + 8 * 3600;
    const double nowSeconds = static_cast<double>(now.seconds);
    const int hour = now.Hour();
    std::vector<ScheduledNotification> schedule;
    schedule.reserve(FixedEntries.size() + 2);
    const auto add = [&](const FixedEntry& entry) {
        // With `now` at 07:00, TodayNoon falls at 12:00:28.8, which is 18028.8 s away and is
        // stored as 18028.
        const double at = base + static_cast<double>(entry.offset) * SecondsPerDay;
        schedule.push_back(ScheduledNotification{entry.tag, entry.texts, static_cast<int>(at - nowSeconds)});
    };
    // Hour() is the whole hour, so 08:59 still passes and 09:00 does not. An entry added here is
    // therefore more than three hours ahead, the evening one below more than five, and no delay
    // can be negative.
    if (hour <= 8) {
        add(TodayNoon);
    }
    if (hour <= 14) {
        add(TodayEvening);
    }
    for (const FixedEntry& entry : FixedEntries) {
        add(entry);
    }
    return schedule;
}

void NotificationControl::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("txt8h", txt8h);
    visitor.Field("txt12h", txt12h);
    visitor.Field("txt20h", txt20h);
}

void NotificationControl::Awake() {
    // The services object of a later scene brings a second one; the first serves the whole run.
    engine::Ref<NotificationControl>& instance = engine::EngineInstance<NotificationControl>();
    if (instance.Get() == nullptr) {
        instance = this;
    }
    // A later duplicate stays idle; if it served too, each pause would build the schedule twice.
    _serving = instance.Get() == this;
}

void NotificationControl::Start() {
    if (_serving) {
        CancelAll();
    }
}

void NotificationControl::OnApplicationPause(bool paused) {
    if (!_serving) {
        return;
    }
    if (paused) {
        BuildSchedule();
    } else {
        CancelAll();
    }
}

void NotificationControl::CancelAll() {
    MyNotification::CancelAllDisplayNotification();
    MyNotification::CancelAllScheduleNotification();
}

const std::string& NotificationControl::PickText(ScheduledNotification::Texts texts) {
    // Static because the method returns a reference. An empty set yields this empty text, and the
    // notification is still sent with its title.
    static const std::string None;
    const std::vector<std::string>& set = texts == T::Morning ? txt8h : texts == T::Noon ? txt12h : txt20h;
    if (set.empty()) {
        return None;
    }
    engine::Random& random = engine::Engine::Current().Service<TextDraws>().random;
    // The size is passed as the upper bound, so this relies on Range leaving that bound out.
    return set[static_cast<size_t>(random.Range(0, static_cast<int>(set.size())))];
}

void NotificationControl::BuildSchedule() {
    // Clearing first keeps two pauses in a row from leaving two sets of invitations. The clock is
    // then read once, so all delays count from the same moment.
    CancelAll();
    const engine::LocalDateTime now = engine::LocalClock::Current().Now();
    const std::vector<ScheduledNotification> schedule = NotificationSchedule(now);
    for (const ScheduledNotification& entry : schedule) {
        MyNotification::SendPush(MyNotification::ProductName, PickText(entry.texts), entry.timeDelay, true,
                                 entry.tag);
    }
    engine::Log::Line("notifications: " + std::to_string(schedule.size()) + " scheduled at " +
                      now.ToString());
}

void RegisterNotificationComponents() {
    engine::ComponentRegistry::RegisterComponent<NotificationControl>();
}

} // namespace game
