/*
 * Chooses the folder that holds the preferences and creates it level by level. The base comes from
 * the environment or, failing that, from the user's home folder, and the game's own folder name is
 * added before MakeDirectories() runs.
 */
#include "engine/prefs/data_dir.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr const char* GameFolder = "knuckle-alley";

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A HOME that is unset, empty or relative is passed over in favour of the password database; an
// empty result means neither source gave a folder.
std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return {};
}

} // namespace

bool MakeDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // The search starts at 1 so that a leading slash does not produce an empty prefix. For "/a/b"
    // the rounds create "/a" and then, when no slash is left, the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST is also what mkdir gives for a regular file, so only this check proves the path is a
    // folder.
    return IsDirectory(path);
}

std::string DefaultDataDir() {
    std::string base;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const std::string home = HomeDir();
        if (home.empty()) {
            Log::Error("preferences: no home folder is known; pass --data-dir");
            return {};
        }
        base = home + "/.local/share";
    }
    std::string dir = base + "/" + GameFolder;
    if (!MakeDirectories(dir)) {
        Log::Error("preferences: cannot create data folder " + dir + ": " + std::strerror(errno));
        return {};
    }
    return dir;
}

} // namespace engine
