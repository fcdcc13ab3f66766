#pragma once

#include "engine/core/error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA rows (top row first) as a PNG file; an Io error when the file cannot be written, BadInput
// when the rows do not fill the size.
Result<void> WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace engine
