/*
 * Picks the folder for saved data from the request, then the environment, then a name relative to
 * the working directory, and creates it.
 */
#include "app/data_folder.h"

#include <cstdlib>
#include <filesystem>

namespace app {

std::optional<std::string> PrepareDataFolder(const std::string& requested, std::string& error) {
    std::string folder = requested;
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A relative XDG_DATA_HOME is passed over in favour of HOME.
        if (xdg != nullptr && *xdg == '/') {
            folder = std::string(xdg) + "/knuckle-alley";
        } else if (home != nullptr && *home != '\0') {
            folder = std::string(home) + "/.local/share/knuckle-alley";
        } else {
            folder = "knuckle-alley-data";
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The outcome is judged here because create_directories also returns false for a folder that
    // already exists. A plain file of that name fails this test.
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "cannot create the data folder '" + folder + "'";
        return std::nullopt;
    }
    return folder;
}

} // namespace app
