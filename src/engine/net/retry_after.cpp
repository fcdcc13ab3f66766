/*
 * Reads a header value in two attempts: a short run of digits is a delay added to `now`, and other
 * text goes to HttpDate. HttpDate cuts the text at spaces, picks one of three layouts by field
 * count and punctuation, and passes the numbers to At, which builds a UTC time. A helper that
 * can't read its piece returns null, and that null becomes the answer. Both results are capped at
 * MaxRetryAfter, and nothing is kept between calls.
 */
#include "engine/net/retry_after.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>

namespace engine {
namespace {

using SystemTime = std::chrono::system_clock::time_point;

// Narrows the view without copying, so the result is valid only as long as the caller's text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads the whole of `text` as a number of `digits` digits (any count when 0).
std::optional<int> Number(std::string_view text, size_t digits = 0) {
    // Nine characters at most keep the value inside an int (999999999), so the conversion below
    // can't overflow.
    if (text.empty() || (digits != 0 && text.size() != digits) || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use; without the end check "6x" would read
    // as 6.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Case-sensitive and counted from zero, as tm_mon expects: "Nov" gives 10.
std::optional<int> Month(std::string_view name) {
    static constexpr std::array<std::string_view, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (size_t i = 0; i < Months.size(); ++i) {
        if (name == Months[i]) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

struct Clock {
    int hour = 0, minute = 0, second = 0;
};

std::optional<Clock> TimeOfDay(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
        return std::nullopt;
    }
    const auto h = Number(text.substr(0, 2), 2);
    const auto m = Number(text.substr(3, 2), 2);
    const auto s = Number(text.substr(6, 2), 2);
    // A second of 60 passes, and timegm carries it over: 08:49:60 becomes 08:50:00.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60) {
        return std::nullopt;
    }
    return Clock{*h, *m, *s};
}

std::optional<SystemTime> At(int year, int month, int day, const Clock& clock) {
    if (year < 1970 || year > 9999 || day < 1 || day > 31) {
        return std::nullopt;
    }
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month;
    parts.tm_mday = day;
    parts.tm_hour = clock.hour;
    parts.tm_min = clock.minute;
    parts.tm_sec = clock.second;
    // timegm takes the parts as UTC and normalizes them in place. 31 Feb 1994 turns into 3 March,
    // so tm_mday comes back as 3 and no longer matches `day`.
    const std::time_t seconds = timegm(&parts);
    if (seconds == static_cast<std::time_t>(-1) || parts.tm_mday != day) {
        return std::nullopt; // no such day (31 Feb)
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

// Splits on single spaces; asctime's day pads with a second space, which an empty field shows.
std::array<std::string_view, 6> Fields(std::string_view text, size_t& count) {
    std::array<std::string_view, 6> fields{};
    count = 0;
    while (!text.empty() && count < fields.size()) {
        const size_t space = text.find(' ');
        fields[count++] = text.substr(0, space);
        if (space == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(space + 1);
    }
    // Text left after six fields sets the count to 7, which matches no layout in HttpDate.
    if (!text.empty()) {
        count = fields.size() + 1; // too many
    }
    return fields;
}

std::optional<SystemTime> HttpDate(std::string_view text) {
    size_t count = 0;
    const auto f = Fields(text, count);
    if (count == 6 && f[0].size() == 4 && f[0].back() == ',' && f[5] == "GMT") {
        // IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT"
        const auto day = Number(f[1], 2);
        const auto month = Month(f[2]);
        const auto year = Number(f[3], 4);
        const auto clock = TimeOfDay(f[4]);
        if (day && month && year && clock) {
            return At(*year, *month, *day, *clock);
        }
        return std::nullopt;
    }
    // The length test must come before the two index tests, which would otherwise read past a
    // short field.
    if (count == 4 && f[0].size() > 1 && f[0].back() == ',' && f[3] == "GMT" && f[1].size() == 9 &&
        f[1][2] == '-' && f[1][6] == '-') {
        // RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT"; a two-digit year is read in this century or the last.
        const auto day = Number(f[1].substr(0, 2), 2);
        const auto month = Month(f[1].substr(3, 3));
        const auto year = Number(f[1].substr(7, 2), 2);
        const auto clock = TimeOfDay(f[2]);
        if (day && month && year && clock) {
            // 94 becomes 1994 and 25 becomes 2025. The split at 70 keeps the result at 1970 or
            // later, the earliest year At accepts.
            return At(*year < 70 ? 2000 + *year : 1900 + *year, *month, *day, *clock);
        }
        return std::nullopt;
    }
    if ((count == 5 || (count == 6 && f[2].empty())) && f[0].size() == 3) {
        // asctime: "Sun Nov  6 08:49:37 1994" (a one-digit day after two spaces)
        const size_t at = count == 6 ? 3 : 2;
        const auto month = Month(f[1]);
        const auto day = Number(f[at]);
        const auto clock = TimeOfDay(f[at + 1]);
        const auto year = Number(f[at + 2], 4);
        // The padding must fit the day: "Nov  6" and "Nov 16" pass, while "Nov 06" and "Nov  16"
        // are refused.
        if (month && day && clock && year && (count == 6) == (*day < 10)) {
            return At(*year, *month, *day, *clock);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<SystemTime> RetryAfterTime(std::string_view value, SystemTime now) {
    value = Trim(value);
    std::optional<SystemTime> when;
    // Digits only, so no sign or fraction gets in, and twelve of them always fit a long long, so
    // the from_chars result needs no check. A longer run falls through to HttpDate and ends as
    // null.
    if (!value.empty() && value.size() <= 12 &&
        value.find_first_not_of("0123456789") == std::string_view::npos) {
        long long seconds = 0;
        std::from_chars(value.data(), value.data() + value.size(), seconds);
        // The cap is applied in whole seconds, before the change to the clock's finer unit, where
        // 999999999999 seconds could overflow. "120" stays 120; anything above 604800 becomes
        // 604800.
        const auto wait = std::min(std::chrono::seconds(seconds),
                                   std::chrono::duration_cast<std::chrono::seconds>(MaxRetryAfter));
        return now + std::chrono::duration_cast<SystemTime::duration>(wait);
    }
    if (value.size() > 40 || !(when = HttpDate(value))) {
        return std::nullopt;
    }
    return std::clamp(*when, now, now + std::chrono::duration_cast<SystemTime::duration>(MaxRetryAfter));
}

} // namespace engine
