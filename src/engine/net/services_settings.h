#pragma once

#include <optional>
#include <string>

namespace engine {

// Where the outside services are and how to reach them (settings/services.json). Every value is
// empty by default, which means no request is ever made.
struct ServicesSettings {
    struct RemoteConfig {
        // The project's fetch endpoint (".../v1/projects/<number>/namespaces/firebase:fetch").
        std::string endpoint;
        std::string apiKey; // secret: never logged
        std::string appId;
        bool Configured() const { return !endpoint.empty() && !apiKey.empty() && !appId.empty(); }
    };
    struct Analytics {
        // The measurement protocol's collect endpoint.
        std::string endpoint;
        std::string measurementId;
        std::string apiSecret; // secret: never logged
        bool Configured() const { return !endpoint.empty() && !measurementId.empty() && !apiSecret.empty(); }
    };
    RemoteConfig remoteConfig;
    Analytics analytics;
    // PEM bundle trusted instead of the system's certificates (empty: the system's).
    std::string caFile;
    double timeoutSeconds = 5;
};

// Reads the settings file; a missing file gives the empty defaults. On a fault (malformed JSON, a
// wrong type, an endpoint that is not https://) `out` is untouched and the message names the file
// and the JSON path.
std::optional<std::string> ReadServicesSettings(const std::string& file, ServicesSettings& out);

} // namespace engine
