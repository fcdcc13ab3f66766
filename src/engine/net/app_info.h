#pragma once

#include <string>

namespace engine {

// What the game tells the remote-configuration service about itself and the device it runs on.
struct AppInfo {
    std::string appVersion;   // the build's version ("0.1")
    std::string appBuild;     // the build's number
    std::string packageName;  // the app's package name
    std::string languageCode; // BCP 47, from the locale ("en-US")
    std::string timeZone;     // IANA name ("Europe/Berlin"), "UTC" when unknown
    std::string platformVersion;
    std::string sdkVersion; // this client's version

    // The values of this build and this machine.
    static AppInfo OfThisBuild();
};

} // namespace engine
