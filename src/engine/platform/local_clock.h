#pragma once

#include "engine/core/error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A local calendar time to the second, as the player's wall clock shows it. Held as seconds since
// 1970-01-01T00:00:00 of the local calendar (no zone offset), so date arithmetic is plain addition.
struct LocalDateTime {
    int64_t seconds = 0;

    static LocalDateTime Of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // "2027-03-05T08:30" or "2027-03-05T08:30:15"; a BadInput error naming the text otherwise.
    static Result<LocalDateTime> Parse(std::string_view text);

    int Hour() const;
    // 1 to 31.
    int DayOfMonth() const;
    // Midnight at the start of this day.
    LocalDateTime StartOfDay() const;
    // "2027-03-05T08:30:00"
    std::string ToString() const;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

// The one source of the local date and time for the game (daily reward, notification schedule). The
// game reaches it through LocalClock::Current(), which reads the system clock until the app (with a
// fixed time from the command line) or a test installs another.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalDateTime Now() = 0;

    static LocalClock& Current();
    // Not owned; null restores the system clock.
    static void SetCurrent(LocalClock* clock);
};

// A clock that shows the time it is given until told otherwise: a run started at a fixed time, tests.
class FixedClock : public LocalClock {
public:
    explicit FixedClock(LocalDateTime now) : _now(now) {}
    LocalDateTime Now() override { return _now; }
    void Set(LocalDateTime now) { _now = now; }

private:
    LocalDateTime _now;
};

} // namespace engine
