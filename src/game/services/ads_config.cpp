/*
 * Turns the two remote advertisement texts into records and rewrites the network index in one of
 * them. Both parsers go through ParseObject, which checks length and nesting before the JSON
 * library sees the text, and then hand each member to a typed reader that refuses wrong types and
 * values out of range. The first error ends the parse and travels up as a BadInput result, so a
 * caller gets a whole record or none. Unknown members are passed over, and null members count as
 * missing.
 */
#include "game/services/ads_config.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace game {
namespace {

using nlohmann::json;

// The records are two levels deep; anything far deeper is not one of them.
constexpr int MaxDepth = 32;

// Counts open brackets in one pass without parsing. Brackets inside strings do not count:
// {"a":"[[["} has depth 1.
bool DepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string.
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With a limit of 32, the 33rd bracket open at the same time refuses the text.
            if (++depth > maxDepth) {
                return false;
            }
        } else if (c == '}' || c == ']') {
            // Unbalanced closing brackets may take the count below zero; such a text is left for
            // json::parse to refuse.
            --depth;
        }
    }
    return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

engine::Error Unusable(std::string why) {
    return engine::Error::Of(engine::ErrorCode::BadInput, std::move(why));
}

// The text's object; "null" reads as an empty object.
engine::Result<json> ParseObject(std::string_view text) {
    if (text.size() > MaxAdsConfigText) {
        return Unusable("the text is longer than " + std::to_string(MaxAdsConfigText) + " bytes");
    }
    if (!DepthWithin(text, MaxDepth)) {
        return Unusable("the text is nested too deeply");
    }
    // No callback and no exceptions: with false as the last argument, malformed text comes back as
    // a discarded value, tested next.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        return Unusable("malformed JSON");
    }
    if (document.is_null()) {
        return json::object();
    }
    if (!document.is_object()) {
        return Unusable("expected an object");
    }
    return document;
}

engine::Result<void> ReadInt(const json& value, const std::string& key, int& out) {
    if (value.is_number_integer()) {
        // Unsigned values are compared as uint64_t, because read as int64_t a huge one would wrap:
        // 18446744073709551615 would become -1 and pass. 2147483647 is accepted, 2147483648 is
        // not.
        if (value.is_number_unsigned()
                ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                : (value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int>::max())) {
            out = static_cast<int>(value.get<int64_t>());
            return {};
        }
    } else if (value.is_number_float()) {
        // A whole number written with a fraction part ("1.0") is still that number.
        const double d = value.get<double>();
        // Both int limits are exact as doubles, so the cast below cannot overflow. 3.0 gives 3,
        // while 3.5 fails the trunc test and is an error rather than being rounded.
        if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return {};
        }
    }
    return Unusable("\"" + key + "\" is not a whole number in range");
}

engine::Result<void> ReadFloat(const json& value, const std::string& key, float& out) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // Checked as a double before narrowing: 1e39 fits a double but not a float and is refused.
        // Whole numbers pass too, so 30 reads as 30.0.
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
            out = static_cast<float>(d);
            return {};
        }
    }
    return Unusable("\"" + key + "\" is not a number in range");
}

engine::Result<void> ReadString(const json& value, const std::string& key, std::string& out) {
    if (!value.is_string()) {
        return Unusable("\"" + key + "\" is not a text");
    }
    out = value.get<std::string>();
    return {};
}

// Pairs a JSON name with the DataConfig field it fills, so ReadDataMember handles the text members
// in one loop. A new text member needs a field and a row in TextMembers.
struct TextMember {
    const char* name;
    std::string DataConfig::*member;
};
constexpr TextMember TextMembers[] = {{"ApplovinSDKKey", &DataConfig::ApplovinSDKKey},
                                      {"IdFAApplovin", &DataConfig::IdFAApplovin},
                                      {"IdRWApplovin", &DataConfig::IdRWApplovin},
                                      {"IdBNApplovin", &DataConfig::IdBNApplovin},
                                      {"IdOAApplovin", &DataConfig::IdOAApplovin},
                                      {"IrsSDKKey", &DataConfig::IrsSDKKey},
                                      {"IdFAIrs", &DataConfig::IdFAIrs},
                                      {"IdRWIrs", &DataConfig::IdRWIrs},
                                      {"IdBNIrs", &DataConfig::IdBNIrs},
                                      {"AdmobID", &DataConfig::AdmobID},
                                      {"IdOAAmob", &DataConfig::IdOAAmob}};

engine::Result<void> ReadDataMember(const std::string& key, const json& value, DataConfig& config) {
    if (EqualsIgnoreCase(key, "IndexSDK")) {
        return ReadInt(value, key, config.IndexSDK);
    }
    if (EqualsIgnoreCase(key, "IndexOpenAds")) {
        return ReadInt(value, key, config.IndexOpenAds);
    }
    for (const TextMember& member : TextMembers) {
        if (EqualsIgnoreCase(key, member.name)) {
            return ReadString(value, key, config.*member.member);
        }
    }
    // A name that matches nothing is no error, so the remote text may carry members this code does
    // not know.
    return {};
}

engine::Result<StructInfoAds> ReadPlacement(const std::string& placement, const json& entry) {
    if (!entry.is_object()) {
        // The name comes from the remote text and can be long, so the message takes at most its
        // first 64 bytes.
        return Unusable("the placement \"" + placement.substr(0, 64) + "\" is not an object");
    }
    StructInfoAds info;
    for (const auto& [member, value] : entry.items()) {
        // A null member keeps the default from StructInfoAds: IsShow 0, which allows no
        // interstitials, and TimeShow 0.
        if (value.is_null()) {
            continue;
        }
        if (EqualsIgnoreCase(member, "IsShow")) {
            KA_TRY(ReadInt(value, member, info.IsShow));
        } else if (EqualsIgnoreCase(member, "TimeShow")) {
            KA_TRY(ReadFloat(value, member, info.TimeShow));
        }
    }
    return info;
}

} // namespace

engine::Result<DataConfig> ParseDataConfig(std::string_view text) {
    KA_TRY_ASSIGN(const json document, ParseObject(text));
    DataConfig config;
    // Members in document order, so a name given twice (in any case) ends with its last value.
    for (const auto& [key, value] : document.items()) {
        // Skipping null here keeps the default; passed on, it would fail the type check in the
        // readers.
        if (!value.is_null()) {
            KA_TRY(ReadDataMember(key, value, config));
        }
    }
    return config;
}

engine::Result<StructAdsConfig> ParseStructAdsConfig(std::string_view text) {
    KA_TRY_ASSIGN(const json document, ParseObject(text));
    StructAdsConfig config;
    for (const auto& [key, table] : document.items()) {
        if (!EqualsIgnoreCase(key, "StructAds")) {
            continue;
        }
        // When the name occurs in more than one spelling, the table read later replaces the
        // earlier one whole instead of merging with it. A null table leaves the placements empty.
        config.StructAds.clear();
        if (table.is_null()) {
            continue;
        }
        if (!table.is_object()) {
            return Unusable("\"StructAds\" is not an object");
        }
        for (const auto& [placement, entry] : table.items()) {
            if (entry.is_null()) {
                continue; // no record: the placement is as good as missing
            }
            // One unreadable placement fails the whole text, not just its own row. The placement
            // name is stored as written, so unlike member names it is looked up with regard to
            // case.
            KA_TRY_ASSIGN(config.StructAds[placement], ReadPlacement(placement, entry));
        }
    }
    return config;
}

std::string WithIndexSDK(std::string_view text, int index) {
    engine::Result<json> parsed = ParseObject(text);
    json document = parsed ? std::move(*parsed) : json::object();
    for (auto it = document.begin(); it != document.end();) {
        // Each spelling of the name goes, since a leftover "indexsdk" would compete with the new
        // value when the text is parsed again. erase returns the next element, which keeps the
        // iterator valid.
        it = EqualsIgnoreCase(it.key(), "IndexSDK") ? document.erase(it) : std::next(it);
    }
    // With index 0, {"indexsdk":1,"IdBNIrs":"b"} becomes {"IdBNIrs":"b","IndexSDK":0}.
    document["IndexSDK"] = index;
    // Compact output; the replace handler puts a substitute character for bytes that are not valid
    // UTF-8, where the default handler would throw.
    return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace game
