/*
 * Reads the service settings from a small JSON file and checks them member by member.
 * ReadServicesSettings checks the file and parses its text, Parse walks the sections, and the
 * small readers handle single members. Throughout, an empty optional means success and a string is
 * the error message. Members are optional, and an absent one keeps its default.
 */
#include "engine/net/services_settings.h"

#include "engine/net/http_client.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

constexpr size_t MaxSettingsBytes = 64 * 1024;

std::optional<std::string> ReadString(const json& object, const char* member, const std::string& path,
                                      std::string& out) {
    const auto it = object.find(member);
    if (it == object.end()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        // Builds the JSON path as it goes: a numeric API key gives "/remoteConfig/apiKey: expected
        // a string".
        return path + "/" + member + ": expected a string";
    }
    out = it->get<std::string>();
    return std::nullopt;
}

std::optional<std::string> ReadEndpoint(const json& object, const std::string& path, std::string& out) {
    if (auto error = ReadString(object, "endpoint", path, out)) {
        return error;
    }
    // Empty is allowed, since it leaves the service unconfigured; anything else must be https.
    if (!out.empty() && !IsHttpsUrl(out)) {
        return path + "/endpoint: only https:// addresses are accepted";
    }
    return std::nullopt;
}

std::optional<std::string> Parse(const json& document, ServicesSettings& s) {
    if (!document.is_object()) {
        return std::string("/: expected an object");
    }
    if (auto it = document.find("remoteConfig"); it != document.end()) {
        if (!it->is_object()) {
            return std::string("/remoteConfig: expected an object");
        }
        // The list runs all three readers before the loop starts, and the first error in list
        // order is returned. Some members may already be filled by then, so s is not to be used
        // after an error.
        for (auto error : {ReadEndpoint(*it, "/remoteConfig", s.remoteConfig.endpoint),
                           ReadString(*it, "apiKey", "/remoteConfig", s.remoteConfig.apiKey),
                           ReadString(*it, "appId", "/remoteConfig", s.remoteConfig.appId)}) {
            if (error) {
                return error;
            }
        }
    }
    if (auto it = document.find("analytics"); it != document.end()) {
        if (!it->is_object()) {
            return std::string("/analytics: expected an object");
        }
        for (auto error : {ReadEndpoint(*it, "/analytics", s.analytics.endpoint),
                           ReadString(*it, "measurementId", "/analytics", s.analytics.measurementId),
                           ReadString(*it, "apiSecret", "/analytics", s.analytics.apiSecret)}) {
            if (error) {
                return error;
            }
        }
    }
    if (auto error = ReadString(document, "caFile", "", s.caFile)) {
        return error;
    }
    if (auto it = document.find("timeoutSeconds"); it != document.end()) {
        // The type test comes first because get<double> throws on a non-number. Both limits are
        // accepted: 0.1 and 60 pass, 0 and 61 do not.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.1 ||
            it->get<double>() > 60) {
            return std::string("/timeoutSeconds: expected a number of seconds from 0.1 to 60");
        }
        s.timeoutSeconds = it->get<double>();
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadServicesSettings(const std::string& file, ServicesSettings& out) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // A missing file is no error and leaves out as the caller passed it.
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(file, ec) ||
        std::filesystem::file_size(file, ec) > MaxSettingsBytes) {
        return file + ": /: not a settings file of at most 64 KiB";
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        return file + ": /: malformed JSON";
    }
    // Parsed into a local first, so an error halfway through cannot leave out with a mix of old
    // and new values.
    ServicesSettings settings;
    if (auto error = Parse(document, settings)) {
        return file + ": " + *error;
    }
    out = std::move(settings);
    return std::nullopt;
}

} // namespace engine
