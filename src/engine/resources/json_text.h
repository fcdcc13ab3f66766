#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace engine {

// Reads well-formed JSON text into exactly the value nlohmann::json::parse gives (the same types,
// numbers, strings and last-wins duplicate keys), several times faster: content files are large and
// read on every cold load. Anything else (a syntax fault, a number out of range, a byte-order mark,
// nesting deeper than content ever goes) gives nothing, and the caller hands the text to nlohmann's
// own parser, which reads it or reports the fault in its words.
std::optional<nlohmann::json> ReadWellFormedJson(std::string_view text);

// Equal in type and bits too: nlohmann's own == calls 1, 1u and 1.0 equal, but a loader tells them
// apart (checks of the reader above).
bool IdenticalJson(const nlohmann::json& a, const nlohmann::json& b);

} // namespace engine
