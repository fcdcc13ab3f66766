#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA rows (top row first) as a PNG file; false when the file cannot be written.
[[nodiscard]] bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace engine
