#pragma once

#include <string>

namespace engine {

// The user's data folder for the game: $XDG_DATA_HOME/knuckle-alley when XDG_DATA_HOME is an absolute
// path, else ~/.local/share/knuckle-alley. Creates it (owner-only) when missing. Returns an empty string,
// after logging why, when no home folder is known or the folder cannot be created.
std::string DefaultDataDir();

// Creates `path` and its missing parents with owner-only permissions; true when it exists as a folder.
bool MakeDirectories(const std::string& path);

} // namespace engine
