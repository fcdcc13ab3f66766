/*
 * Turns two JSON texts into the advertising settings: ParseDataConfig reads the network choice and
 * ids, ParseStructAdsConfig the table of placements. Both go through ParseObject, which checks
 * size and depth before parsing, and then read members through the typed Read helpers. Member
 * names match in any letter case, unknown ones are skipped and null ones keep their default. One
 * bad value rejects the whole text. An empty result with an empty error means the text was JSON
 * null; other failures fill the error.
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

// Counts open brackets without parsing, so deeply nested text is turned away before the parser
// builds anything from it. With a limit of 32 the 33rd open bracket fails. Unmatched brackets are
// not reported here; the parser rejects those.
bool DepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside a string are plain text and must not count, as in {"a":"[["}, which has
        // depth 1. An escaped quote does not end the string, and a doubled backslash uses up its
        // own escape.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) {
                return false;
            }
        } else if (c == '}' || c == ']') {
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
        // The casts matter: std::tolower is undefined for negative values, which bytes above 127
        // can be where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<json> ParseObject(std::string_view text, std::string& error) {
    // The length is checked first, so the two passes below run on text of bounded size.
    if (text.size() > MaxAdsConfigText) {
        error = "the text is longer than " + std::to_string(MaxAdsConfigText) + " bytes";
        return std::nullopt;
    }
    if (!DepthWithin(text, MaxDepth)) {
        error = "the text is nested too deeply";
        return std::nullopt;
    }
    // The last argument turns exceptions off; malformed text comes back as a discarded value
    // instead.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "malformed JSON";
        return std::nullopt;
    }
    // JSON null means no record rather than a mistake, so the error stays empty and the caller can
    // tell the two apart.
    if (document.is_null()) {
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "expected an object";
        return std::nullopt;
    }
    return document;
}

// Leaves `out` untouched on failure and names the key in the error. Accepts 7 and 7.0, refuses
// 7.5, "7" and 2147483648.
bool ReadInt(const json& value, const std::string& key, int& out, std::string& error) {
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned and negative ones as signed, so each
        // kind is compared in its own type. Reading a huge unsigned value as signed first could
        // turn it negative and let it pass the upper limit.
        if (value.is_number_unsigned()
                ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                : (value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int>::max())) {
            out = static_cast<int>(value.get<int64_t>());
            return true;
        }
    } else if (value.is_number_float()) {
        // A whole number written with a fraction part ("1.0") is still that number.
        const double d = value.get<double>();
        // The range is tested before the cast, because converting a double outside int's range is
        // undefined.
        if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return true;
        }
    }
    error = "\"" + key + "\" is not a whole number in range";
    return false;
}

bool ReadFloat(const json& value, const std::string& key, float& out, std::string& error) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // A number such as 1e39 fits a double but not a float, so it is refused here instead of
        // being converted out of range.
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
            out = static_cast<float>(d);
            return true;
        }
    }
    error = "\"" + key + "\" is not a number in range";
    return false;
}

bool ReadString(const json& value, const std::string& key, std::string& out, std::string& error) {
    if (!value.is_string()) {
        error = "\"" + key + "\" is not a text";
        return false;
    }
    out = value.get<std::string>();
    return true;
}

} // namespace

// Starts from the defaults of DataConfig and overwrites what the text gives. The record is
// returned only when every recognised value had the right type, so a caller never gets a half-read
// one.
std::optional<DataConfig> ParseDataConfig(std::string_view text, std::string& error) {
    error.clear();
    std::optional<json> document = ParseObject(text, error);
    if (!document) {
        return std::nullopt;
    }
    DataConfig config;
    struct Text {
        const char* name;
        std::string DataConfig::*member;
    };
    // Pairs each text member's JSON name with its place in the record; a new text setting needs a
    // row here and no further code in the loop.
    static constexpr Text Texts[] = {{"ApplovinSDKKey", &DataConfig::ApplovinSDKKey},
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
    // Members in document order, so a name given twice (in any case) ends with its last value.
    for (const auto& [key, value] : document->items()) {
        // Null counts as not given, whatever the member's type, so it is skipped before the type
        // checks could refuse it.
        if (value.is_null()) {
            continue;
        }
        bool ok = true;
        if (EqualsIgnoreCase(key, "IndexSDK")) {
            ok = ReadInt(value, key, config.IndexSDK, error);
        } else if (EqualsIgnoreCase(key, "IndexOpenAds")) {
            ok = ReadInt(value, key, config.IndexOpenAds, error);
        } else {
            for (const Text& member : Texts) {
                if (EqualsIgnoreCase(key, member.name)) {
                    ok = ReadString(value, key, config.*member.member, error);
                    break;
                }
            }
        }
        // A name that matched nothing leaves `ok` true and passes; only a recognised member with a
        // bad value gets here.
        if (!ok) {
            return std::nullopt;
        }
    }
    return config;
}

std::optional<StructAdsConfig> ParseStructAdsConfig(std::string_view text, std::string& error) {
    error.clear();
    std::optional<json> document = ParseObject(text, error);
    if (!document) {
        return std::nullopt;
    }
    StructAdsConfig config;
    for (const auto& [key, table] : document->items()) {
        if (!EqualsIgnoreCase(key, "StructAds")) {
            continue;
        }
        // Each matching table starts afresh instead of merging with an earlier one, and a null
        // table leaves the list empty.
        config.StructAds.clear();
        if (table.is_null()) {
            continue;
        }
        if (!table.is_object()) {
            error = "\"StructAds\" is not an object";
            return std::nullopt;
        }
        for (const auto& [placement, entry] : table.items()) {
            if (entry.is_null()) {
                continue; // no record: the placement is as good as missing
            }
            if (!entry.is_object()) {
                // The name comes from the text and may be very long, so the message quotes at most
                // its first 64 bytes.
                error = "the placement \"" + placement.substr(0, 64) + "\" is not an object";
                return std::nullopt;
            }
            // A fresh record per placement, so members left out take their defaults and not the
            // previous placement's values.
            StructInfoAds info;
            for (const auto& [member, value] : entry.items()) {
                if (value.is_null()) {
                    continue;
                }
                const bool ok =
                    EqualsIgnoreCase(member, "IsShow")     ? ReadInt(value, member, info.IsShow, error)
                    : EqualsIgnoreCase(member, "TimeShow") ? ReadFloat(value, member, info.TimeShow, error)
                                                           : true;
                if (!ok) {
                    return std::nullopt;
                }
            }
            // The placement's name is kept exactly as written: "Home" and "home" are two entries,
            // although member names match in any case. An empty object still adds an entry, made
            // of defaults, whereas a null one adds none.
            config.StructAds[placement] = info;
        }
    }
    return config;
}

} // namespace game
