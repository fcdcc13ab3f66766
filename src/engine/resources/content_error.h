#pragma once

#include "engine/core/error.h"

namespace engine {

// A fault in a content file is an Error with code Content, its file and its JSON path.
using ContentError = Error;

} // namespace engine
