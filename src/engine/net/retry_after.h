#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace engine {

// The moment a Retry-After header's value names, seen at `now`: delay-seconds ("120") or an HTTP
// date in any of the three forms a recipient must accept ("Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"). A date already past is `now`; a wait
// beyond MaxRetryAfter is held to it. Null for anything else.
std::optional<std::chrono::system_clock::time_point>
RetryAfterTime(std::string_view value, std::chrono::system_clock::time_point now);

// The longest wait a server's Retry-After can impose.
constexpr std::chrono::hours MaxRetryAfter{24 * 7};

} // namespace engine
