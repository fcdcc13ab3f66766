/*
 * Collects the strings that describe this build and the machine it runs on. Build values come from
 * compile-time macros; language and time zone are probed from the environment and the file system,
 * the platform from uname. A probe that finds nothing usable falls back to a fixed value, so
 * callers get a filled AppInfo without an error to handle.
 */
#include "engine/net/app_info.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sys/utsname.h>

#ifndef KA_APP_VERSION
#error "the build names the app's version (KA_APP_VERSION)"
#endif

namespace engine {
namespace {

// "en_US.UTF-8" -> "en-US"; "C", "POSIX" and nothing -> "en".
std::string LanguageCode() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        std::string locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));
        // The first variable that is set decides, so this stops instead of trying the next one.
        // "C.UTF-8" is "C" by now and ends as "en".
        if (locale == "C" || locale == "POSIX" || locale.size() < 2 || locale.size() > 12) {
            break;
        }
        for (char& c : locale) {
            if (c == '_') {
                c = '-';
            } else if (!std::isalnum(static_cast<unsigned char>(c))) {
                return "en";
            }
        }
        return locale;
    }
    return "en";
}

bool IsZoneName(const std::string& name) {
    // Turns down absolute paths and "..", which TZ or a link target may hold, so a file path does
    // not pass for a zone.
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.find("..") != std::string::npos) {
        return false;
    }
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' && c != '+') {
            return false;
        }
    }
    return true;
}

// TZ when it names a zone, else the zone /etc/localtime links to, else "UTC".
std::string TimeZone() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && IsZoneName(*tz == ':' ? tz + 1 : tz)) {
        return *tz == ':' ? tz + 1 : tz;
    }
    std::error_code ec;
    // With the error code, a missing file or a plain copy instead of a link gives an empty path,
    // not an exception.
    const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
    constexpr std::string_view marker = "zoneinfo/";
    if (const size_t at = target.find(marker); !ec && at != std::string::npos) {
        std::string zone = target.substr(at + marker.size());
        if (IsZoneName(zone)) {
            return zone;
        }
    }
    return "UTC";
}

std::string PlatformVersion() {
    utsname name{};
    if (uname(&name) != 0) {
        return "unknown";
    }
    return std::string(name.sysname) + " " + name.release;
}

} // namespace

AppInfo AppInfo::OfThisBuild() {
    AppInfo info;
    info.appVersion = KA_APP_VERSION;
    info.appBuild = KA_APP_BUILD;
    info.packageName = KA_PACKAGE_NAME;
    info.languageCode = LanguageCode();
    info.timeZone = TimeZone();
    info.platformVersion = PlatformVersion();
    info.sdkVersion = KA_APP_VERSION;
    return info;
}

} // namespace engine
