/*
 * Checks names, parameters and values of analytics events against the measurement protocol's
 * limits. CheckEvent judges the event name first and refuses the whole event if it fails; after
 * that it only drops or shortens single parameters, building a new parameter object that replaces
 * the old one. The name tests are shared by events and parameters, each with its own list of
 * reserved words, and what is refused or altered is logged.
 */
#include "engine/net/measurement_rules.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>

namespace engine {
namespace {

constexpr std::array<std::string_view, 22> ReservedEvents = {"ad_activeview",
                                                             "ad_click",
                                                             "ad_exposure",
                                                             "ad_impression",
                                                             "ad_query",
                                                             "adunit_exposure",
                                                             "app_clear_data",
                                                             "app_install",
                                                             "app_remove",
                                                             "app_update",
                                                             "error",
                                                             "first_open",
                                                             "first_visit",
                                                             "in_app_purchase",
                                                             "notification_dismiss",
                                                             "notification_foreground",
                                                             "notification_open",
                                                             "notification_receive",
                                                             "os_update",
                                                             "screen_view",
                                                             "session_start",
                                                             "user_engagement"};
constexpr std::array<std::string_view, 4> ReservedPrefixes = {"_", "firebase_", "ga_", "google_"};
// The two the protocol itself reads, and the one it keeps for conversions.
constexpr std::array<std::string_view, 3> ReservedParams = {"session_id", "engagement_time_msec",
                                                            "firebase_conversion"};

// Searching backwards from position 0 can match only at the start, so "ga_x" is reserved and
// "mega_x" is not.
bool HasReservedPrefix(const std::string& name) {
    return std::any_of(ReservedPrefixes.begin(), ReservedPrefixes.end(),
                       [&](std::string_view prefix) { return name.rfind(prefix, 0) == 0; });
}

// Names reach the log before they are known to be short, so anything past 48 bytes is replaced by
// dots.
std::string Shown(const std::string& name) {
    return "\"" + name.substr(0, 48) + (name.size() > 48 ? "..." : "") + "\"";
}

// Cuts `text` after `count` characters (UTF-8 code points); true when it was longer.
bool CutToCharacters(std::string& text, size_t count) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes (10xxxxxx) are skipped, so a two-byte "é" counts once and a cut falls
        // between characters. With count 2, "abc" meets its third character when two are counted
        // and becomes "ab"; "ab" stays whole.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count) {
            text.resize(i);
            return true;
        }
    }
    return false;
}

} // namespace

bool MeasurementRules::IsWellFormedName(const std::string& name) {
    if (name.empty() || name.size() > MaxNameLength || !std::isalpha(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    // The range test keeps bytes of multi-byte characters out even where the C locale in force
    // calls them letters.
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && (std::isalnum(u) || c == '_');
    });
}

bool MeasurementRules::IsReservedEventName(const std::string& name) {
    return HasReservedPrefix(name) ||
           std::find(ReservedEvents.begin(), ReservedEvents.end(), name) != ReservedEvents.end();
}

bool MeasurementRules::IsReservedParamName(const std::string& name) {
    return HasReservedPrefix(name) ||
           std::find(ReservedParams.begin(), ReservedParams.end(), name) != ReservedParams.end();
}

bool CheckEvent(nlohmann::json& event) {
    using Rules = MeasurementRules;
    // The event must be an object and its name, if there is one, a string; the JSON library throws
    // otherwise. A missing name reads as empty and is refused below.
    const std::string name = event.value("name", std::string());
    if (!Rules::IsWellFormedName(name)) {
        Log::Line("analytics: dropped the event " + Shown(name) +
                  ": a name is at most 40 letters, digits and underscores, starting with a letter");
        return false;
    }
    if (Rules::IsReservedEventName(name)) {
        Log::Line("analytics: dropped the event " + Shown(name) +
                  ": the measurement protocol reserves the name");
        return false;
    }
    // Indexing creates a null entry when there are no parameters; the next step turns it, or any
    // other non-object, into an empty object.
    nlohmann::json& params = event["params"];
    if (!params.is_object()) {
        params = nlohmann::json::object();
    }
    nlohmann::json kept = nlohmann::json::object();
    for (auto& [key, value] : params.items()) {
        // Name and type are judged before the count, so a faulty parameter does not use up one of
        // the 23 places.
        if (!Rules::IsWellFormedName(key) || Rules::IsReservedParamName(key)) {
            Log::Line("analytics: " + Shown(name) + ": dropped the parameter " + Shown(key) +
                      ": a parameter name is at most 40 letters, digits and underscores, starting with a "
                      "letter, and not reserved");
        } else if (!value.is_string() && !value.is_number()) {
            Log::Line("analytics: " + Shown(name) + ": dropped the parameter " + Shown(key) +
                      ": a value is a string or a number");
        } else if (kept.size() == Rules::MaxGameParams) {
            // The JSON object iterates in key order, so the surplus is whatever sorts last, not
            // what the caller added last.
            Log::Line("analytics: " + Shown(name) + ": dropped the parameter " + Shown(key) +
                      ": at most 25 parameters an event, two of them the session's");
        } else {
            // The type test must come first: taking a string reference from a number throws. The
            // cut happens in place, before the value moves.
            if (value.is_string() && CutToCharacters(value.get_ref<std::string&>(), Rules::MaxValueLength)) {
                Log::Line("analytics: " + Shown(name) + ": cut the parameter " + Shown(key) +
                          " to 100 characters, the longest value allowed");
            }
            // Moving the value out leaves a null entry behind but removes nothing, so the
            // iteration stays valid.
            kept[key] = std::move(value);
        }
    }
    params = std::move(kept);
    return true;
}

} // namespace engine
