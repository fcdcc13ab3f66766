/*
 * Writes RGBA pixels to a PNG file through stb_image_write.
 */
#include "engine/render/private/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    // Rejects empty sizes and short buffers; extra bytes at the end are ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace engine
