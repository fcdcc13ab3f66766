/*
 * Checks that the buffer holds four bytes for each pixel, then has stb_image_write encode and
 * store it, so a 2x3 picture needs at least 24 bytes.
 */
#include "engine/render/private/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

Result<void> WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return Error::Of(ErrorCode::BadInput, "a picture of " + std::to_string(width) + "x" +
                                                  std::to_string(height) + " needs that many RGBA pixels");
    }
    // The last argument is the row stride in bytes; stb reports failure as zero.
    if (stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        return Error::Of(ErrorCode::Io, "cannot write " + file);
    }
    return {};
}

} // namespace engine
