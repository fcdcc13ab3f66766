#pragma once

#include "engine/core/error.h"

#include <string>
#include <string_view>

namespace engine {

// Writes `head` then `body` to `path` (its folder made when missing) through a temporary file of this
// writer's own, so a reader never sees half of an entry and two runs filling one folder never write into
// one file. `what` names the file in the Io error ("sound cache entry").
Result<void> ReplaceFile(const std::string& path, std::string_view head, std::string_view body,
                         std::string_view what);

} // namespace engine
