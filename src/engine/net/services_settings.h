#pragma once

#include "engine/core/error.h"

#include <string>

namespace engine {

// Where the outside services are and how to reach them (settings/services.json). Every value is
// empty by default, which means no request is ever made.
struct ServicesSettings {
    struct RemoteConfig {
        // The project's fetch endpoint (".../v1/projects/<number>/namespaces/firebase:fetch").
        std::string endpoint;
        std::string apiKey; // secret: never logged
        // The Firebase app id of the game's app ("1:<project number>:android:<hex>").
        std::string appId;
        bool Configured() const { return !endpoint.empty() && !apiKey.empty() && !appId.empty(); }
    };
    struct Analytics {
        // The measurement protocol's collect endpoint; events go as the app stream of `firebaseAppId`.
        std::string endpoint;
        std::string firebaseAppId;
        std::string apiSecret; // secret: never logged
        bool Configured() const { return !endpoint.empty() && !firebaseAppId.empty() && !apiSecret.empty(); }
    };
    RemoteConfig remoteConfig;
    Analytics analytics;
    // PEM bundle trusted instead of the system's certificates (empty: the system's).
    std::string caFile;
    double timeoutSeconds = 5;
};

// Reads the settings file; a missing file gives the empty defaults. A fault (malformed JSON, a wrong
// type, an endpoint that is not https://) is a Content error naming the file and the JSON path.
Result<ServicesSettings> ReadServicesSettings(const std::string& file);

} // namespace engine
