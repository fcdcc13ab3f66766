/*
 * Converts between calendar fields and seconds since 1970 in local time, and gives access to the
 * installed clock. Of builds the seconds from fields; Parse checks a text and then calls Of. The
 * other LocalDateTime methods split the seconds again, with FloorDiv finding the day and
 * CivilFromDays its date. The clock in use is held in an Engine service and starts as the system
 * clock.
 */
#include "engine/platform/local_clock.h"

#include "engine/core/engine.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

constexpr int64_t SecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so a leap day comes last and does not shift the months before it.
    // January and February belong to the previous year.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years. The adjustment makes the division round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080,
    // so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct CivilDate {
    int64_t year;
    unsigned month, day;
};

CivilDate CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term keeps the era's final day,
    // 146096, in year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March: 0 is March and 10 is January, which belongs to the next
    // calendar year, hence the 1 added below.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{static_cast<int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// Rounds down where plain division rounds toward zero: -1 by 86400 gives -1, so a time before 1970
// falls on the right day.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

class SystemClock : public LocalClock {
public:
    LocalDateTime Now() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_year counts from 1900 and tm_mon from 0. The result holds wall-clock time, so it can
        // step back when daylight saving ends.
        return LocalDateTime::Of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                 local.tm_min, local.tm_sec);
    }
};

SystemClock g_systemClock;

struct InstalledClock {
    LocalClock* clock = &g_systemClock;
};

// Reads a fixed-width decimal field at `at`; false when it is not all digits.
bool Field(std::string_view text, size_t at, size_t width, int& out) {
    if (at + width > text.size()) {
        return false;
    }
    const char* first = text.data() + at;
    const auto [end, ec] = std::from_chars(first, first + width, out);
    // A field such as "7:" stops the parse early and fails on end. from_chars accepts a leading
    // minus, so "-5" has to be refused separately.
    return ec == std::errc() && end == first + width && *first != '-' && *first != '+';
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; Parse tests that before calling.
int DaysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

} // namespace

// Does not check its arguments. Excess time carries over: hour 24 gives midnight of the next day.
LocalDateTime LocalDateTime::Of(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return LocalDateTime{days * SecondsPerDay + hour * 3600 + minute * 60 + second};
}

Result<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length is tested first, so the character positions read after it exist. 16 characters
    // means no seconds, which then stay 0.
    const bool shape = (text.size() == 16 || text.size() == 19) && text[4] == '-' && text[7] == '-' &&
                       text[10] == 'T' && text[13] == ':' && (text.size() == 16 || text[16] == ':');
    const bool fields = shape && Field(text, 0, 4, year) && Field(text, 5, 2, month) &&
                        Field(text, 8, 2, day) && Field(text, 11, 2, hour) && Field(text, 14, 2, minute) &&
                        (text.size() == 16 || Field(text, 17, 2, second));
    // The order matters: the month is checked before DaysInMonth uses it. 2027-02-29 is refused,
    // since 2027 is no leap year.
    if (!fields || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return Error::Of(ErrorCode::BadInput,
                         "'" + std::string(text) + "' is not a local date and time such as 2027-03-05T08:30");
    }
    return Of(year, month, day, hour, minute, second);
}

int LocalDateTime::Hour() const {
    // Hours since 1970 less those of the full days. At -3600 seconds this is -1 + 24 = 23.
    return static_cast<int>(FloorDiv(seconds, 3600) - FloorDiv(seconds, SecondsPerDay) * 24);
}

int LocalDateTime::DayOfMonth() const {
    return static_cast<int>(CivilFromDays(FloorDiv(seconds, SecondsPerDay)).day);
}

LocalDateTime LocalDateTime::StartOfDay() const {
    return LocalDateTime{FloorDiv(seconds, SecondsPerDay) * SecondsPerDay};
}

std::string LocalDateTime::ToString() const {
    const int64_t days = FloorDiv(seconds, SecondsPerDay);
    // Lies in 0..86399 even before 1970, because days was rounded down.
    const int64_t inDay = seconds - days * SecondsPerDay;
    const CivilDate date = CivilFromDays(days);
    const auto hms = static_cast<int>(inDay);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(date.year),
                  date.month, date.day, hms / 3600, hms / 60 % 60, hms % 60);
    return text;
}

LocalClock& LocalClock::Current() {
    return *Engine::Current().Service<InstalledClock>().clock;
}

void LocalClock::SetCurrent(LocalClock* clock) {
    Engine::Current().Service<InstalledClock>().clock = clock != nullptr ? clock : &g_systemClock;
}

} // namespace engine
