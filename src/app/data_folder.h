#pragma once

#include <optional>
#include <string>

namespace app {

// The folder for saved data and the log: `requested` when given, else $XDG_DATA_HOME/knuckle-alley
// or ~/.local/share/knuckle-alley. Created when missing; an error when that is impossible.
std::optional<std::string> PrepareDataFolder(const std::string& requested, std::string& error);

} // namespace app
