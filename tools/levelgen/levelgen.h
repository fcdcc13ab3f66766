#pragma once

#include "engine/core/error.h"

#include <map>
#include <string>

namespace levelgen {

// Turns the compact level table (content/source/levels/levels.json) into the level templates
// "Levels/Level<N>" and the street settings "Streets/<Name>" they stand in. Returns resource paths
// (without ".json") mapped to file contents, or a content error naming the table row at fault.
engine::Result<std::map<std::string, std::string>> Generate(const std::string& tableText);

} // namespace levelgen
