/*
 * Loads a JSON file into a ServicesSettings, starting from the defaults and overwriting only what
 * the document holds. ReadServicesSettings checks that the file exists, its kind and its size,
 * parses it, and hands the document to SettingsReader, which keeps the file name so that its
 * faults can carry it. The first fault ends the read, so the caller gets complete settings or an
 * error, not a half-filled result. Members the reader doesn't look for are ignored.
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

class SettingsReader {
public:
    explicit SettingsReader(std::string file) : _file(std::move(file)) {}

    // The Error converts to whichever Result the calling method returns, so all the readers share
    // this one helper.
    Error Fault(std::string path, std::string message) const {
        return Error{_file, std::move(path), std::move(message)};
    }

    // An absent member leaves `out` as it was, which keeps the default. A JSON null is present but
    // not a string, so it is a fault. The fault path is `path` plus the member: "" and "caFile"
    // give "/caFile".
    Result<void> String(const json& object, const char* member, const std::string& path,
                        std::string& out) const {
        const auto it = object.find(member);
        if (it == object.end()) {
            return {};
        }
        if (!it->is_string()) {
            return Fault(path + "/" + member, "expected a string");
        }
        out = it->get<std::string>();
        return {};
    }

    Result<void> Endpoint(const json& object, const std::string& path, std::string& out) const {
        KA_TRY(String(object, "endpoint", path, out));
        // An empty address passes, since it means the service is not configured.
        if (!out.empty() && !IsHttpsUrl(out)) {
            return Fault(path + "/endpoint", "only https:// addresses are accepted");
        }
        return {};
    }

    // A null pointer means the section is absent, which is not a fault. Otherwise the pointer
    // leads into `document` and must not outlive it.
    Result<const json*> Section(const json& document, const char* name) const {
        const auto it = document.find(name);
        if (it == document.end()) {
            return static_cast<const json*>(nullptr);
        }
        if (!it->is_object()) {
            return Fault(std::string("/") + name, "expected an object");
        }
        return &*it;
    }

    Result<void> RemoteConfig(const json& document, ServicesSettings::RemoteConfig& out) const {
        KA_TRY_ASSIGN(const json* section, Section(document, "remoteConfig"));
        if (section == nullptr) {
            return {};
        }
        KA_TRY(Endpoint(*section, "/remoteConfig", out.endpoint));
        KA_TRY(String(*section, "apiKey", "/remoteConfig", out.apiKey));
        return String(*section, "appId", "/remoteConfig", out.appId);
    }

    Result<void> Analytics(const json& document, ServicesSettings::Analytics& out) const {
        KA_TRY_ASSIGN(const json* section, Section(document, "analytics"));
        if (section == nullptr) {
            return {};
        }
        // Only an absent member or an empty string gets by; a number or null is refused just like
        // a filled-in id.
        if (const auto it = section->find("measurementId");
            it != section->end() && !(it->is_string() && it->get<std::string>().empty())) {
            // A web stream's id: the game reports as the app stream of its Firebase app.
            return Fault("/analytics/measurementId", "events go to an app stream: set firebaseAppId instead");
        }
        KA_TRY(Endpoint(*section, "/analytics", out.endpoint));
        KA_TRY(String(*section, "firebaseAppId", "/analytics", out.firebaseAppId));
        return String(*section, "apiSecret", "/analytics", out.apiSecret);
    }

    Result<ServicesSettings> Parse(const json& document) const {
        // find on an array or a bare number finds nothing, so without this test such a document
        // would read as empty settings.
        if (!document.is_object()) {
            return Fault("/", "expected an object");
        }
        ServicesSettings settings;
        KA_TRY(RemoteConfig(document, settings.remoteConfig));
        KA_TRY(Analytics(document, settings.analytics));
        KA_TRY(String(document, "caFile", "", settings.caFile));
        if (auto it = document.find("timeoutSeconds"); it != document.end()) {
            // The type test comes first because get<double> throws on a value that isn't a number.
            // Integers pass, and both limits are included.
            if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.1 ||
                it->get<double>() > 60) {
                return Fault("/timeoutSeconds", "expected a number of seconds from 0.1 to 60");
            }
            settings.timeoutSeconds = it->get<double>();
        }
        return settings;
    }

private:
    std::string _file;
};

} // namespace

Result<ServicesSettings> ReadServicesSettings(const std::string& file) {
    std::error_code ec;
    // With an error code passed in, exists returns false instead of throwing, so a path that can't
    // be examined also gives the defaults.
    if (!std::filesystem::exists(file, ec)) {
        return ServicesSettings{};
    }
    const SettingsReader reader(file);
    // If the size can't be read, file_size returns the largest possible value, which fails the
    // limit too. A directory is stopped by the first test.
    if (!std::filesystem::is_regular_file(file, ec) ||
        std::filesystem::file_size(file, ec) > MaxSettingsBytes) {
        return reader.Fault("/", "not a settings file of at most 64 KiB");
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The false turns off exceptions: bad input, an empty file included, yields a discarded value
    // instead.
    const json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        return reader.Fault("/", "malformed JSON");
    }
    return reader.Parse(document);
}

} // namespace engine
