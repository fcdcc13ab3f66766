#pragma once

#include <map>
#include <optional>
#include <string>

namespace levelgen {

// Turns the compact level table (content/source/levels/levels.json) into the level templates
// "Levels/Level<N>" and the street settings "Streets/<Name>" they stand in. Returns resource paths
// (without ".json") mapped to file contents, or nothing with a message naming the table row at fault.
std::optional<std::map<std::string, std::string>> Generate(const std::string& tableText, std::string& error);

} // namespace levelgen
