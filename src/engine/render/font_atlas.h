#pragma once

#include "engine/core/error.h"

#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One glyph quad in screen pixels (y up) with its atlas coordinates.
struct GlyphQuad {
    float x0, y0, x1, y1; // bottom-left and top-right
    float u0, v0, u1, v1; // atlas coordinates of those corners
};

// The DejaVu regular and bold faces baked once into one single-channel atlas (regular in the top
// half, bold in the bottom), Latin-1 coverage; other characters draw as '?'. Pure CPU: layout and
// measurement work without a GL context.
class FontAtlas {
public:
    static constexpr int AtlasWidth = 1024;
    static constexpr int AtlasHeight = 1024;
    static constexpr float BakePixelHeight = 48;

    // Loads the two faces from `fontDirectory` (DejaVuSans.ttf, DejaVuSans-Bold.ttf); null with a
    // message in `error` when a file is missing or not a font.
    static Result<std::unique_ptr<FontAtlas>> Load(const std::string& fontDirectory);
    // The usual system folder of the DejaVu fonts.
    static const char* DefaultDirectory();

    const std::vector<uint8_t>& Pixels() const { return _pixels; }

    // Width in pixels of one line at `pixelHeight`.
    float LineWidth(std::string_view line, float pixelHeight, bool bold) const;
    float LineHeight(float pixelHeight) const { return pixelHeight * _lineSpacing; }
    float Ascent(float pixelHeight) const { return pixelHeight * _ascent; }
    // Calls `emit(const GlyphQuad&)` for each visible glyph of `line`, whose baseline starts at
    // (x, baselineY).
    template <typename Emit>
    void LayOutLine(std::string_view line, float x, float baselineY, float pixelHeight, bool bold,
                    Emit&& emit) const;

private:
    struct Baked {
        uint16_t x0, y0, x1, y1;
        float xoff, yoff, xadvance;
    };
    static constexpr int FirstChar = 32;
    static constexpr int CharCount = 224; // 32..255
    const Baked& Glyph(uint32_t codepoint, bool bold) const;

    std::vector<uint8_t> _pixels;
    std::vector<Baked> _regular, _bold;
    float _ascent = 0.8f;      // over the pixel height
    float _lineSpacing = 1.1f; // over the pixel height

public:
    // Decodes one UTF-8 character at `i` (advancing it); a malformed byte reads as '?'.
    static uint32_t NextCodepoint(std::string_view text, size_t& i);
};

template <typename Emit>
void FontAtlas::LayOutLine(std::string_view line, float x, float baselineY, float pixelHeight, bool bold,
                           Emit&& emit) const {
    const float scale = pixelHeight / BakePixelHeight;
    const float vBase = bold ? 0.5f : 0.0f;
    for (size_t i = 0; i < line.size();) {
        const Baked& g = Glyph(NextCodepoint(line, i), bold);
        if (g.x1 > g.x0) {
            const float left = x + g.xoff * scale;
            const float top = baselineY - g.yoff * scale;
            const float w = static_cast<float>(g.x1 - g.x0) * scale;
            const float h = static_cast<float>(g.y1 - g.y0) * scale;
            emit(GlyphQuad{left, top - h, left + w, top, static_cast<float>(g.x0) / AtlasWidth,
                           vBase + static_cast<float>(g.y1) / AtlasHeight,
                           static_cast<float>(g.x1) / AtlasWidth,
                           vBase + static_cast<float>(g.y0) / AtlasHeight});
        }
        x += g.xadvance * scale;
    }
}

} // namespace engine
