/*
 * Turns the two DejaVu font files into one bitmap plus glyph tables, and measures text from those
 * tables. Load bakes each face into its half of the pixels and copies the metrics to that face's
 * table. Text is then read through NextCodepoint, which yields a character, and Glyph, which maps
 * it to a table entry. Glyph relies on tables filled by a successful Load.
 */
#include "engine/render/font_atlas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace engine {
namespace {

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {})
              : std::vector<unsigned char>{};
}

} // namespace

const char* FontAtlas::DefaultDirectory() {
    return "/usr/share/fonts/truetype/dejavu";
}

Result<std::unique_ptr<FontAtlas>> FontAtlas::Load(const std::string& fontDirectory) {
    // NOLINTNEXTLINE(modernize-make-unique): the constructor is private to Load
    auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas());
    // Every pixel starts at zero, so the gaps between glyphs stay blank.
    atlas->_pixels.assign(static_cast<size_t>(AtlasWidth) * AtlasHeight, 0);
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int face = 0; face < 2; ++face) {
        const std::string path = fontDirectory + "/" + files[face];
        const std::vector<unsigned char> data = ReadFile(path);
        stbtt_fontinfo info;
        // The empty test comes first because stb_truetype reads the data without knowing its
        // length.
        if (data.empty() || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 ||
            !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
            return Error::Of(ErrorCode::Io, "cannot read font " + path);
        }
        std::vector<stbtt_bakedchar> baked(CharCount);
        // The bold half starts at byte 1 * 1024 * 512 = 524288. Baked coordinates are relative to
        // the half, which is why LayOutLine adds 0.5 to v for bold.
        uint8_t* half = atlas->_pixels.data() + static_cast<size_t>(face) * AtlasWidth * (AtlasHeight / 2);
        // A positive result means that every glyph fitted.
        if (stbtt_BakeFontBitmap(data.data(), 0, BakePixelHeight, half, AtlasWidth, AtlasHeight / 2,
                                 FirstChar, CharCount, baked.data()) <= 0) {
            return Error::Of(ErrorCode::Unavailable, "font atlas too small for " + path);
        }
        std::vector<Baked>& out = face == 0 ? atlas->_regular : atlas->_bold;
        for (const stbtt_bakedchar& c : baked) {
            out.push_back(Baked{c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance});
        }
        // Line metrics come from the regular face and serve both. Descent is negative below the
        // baseline: 800 and -200 give a height of 1000 and an ascent of 0.8.
        if (face == 0) {
            int ascent = 0, descent = 0, lineGap = 0;
            stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
            const float height = static_cast<float>(ascent - descent);
            if (height > 0) {
                atlas->_ascent = static_cast<float>(ascent) / height;
                atlas->_lineSpacing = static_cast<float>(ascent - descent + lineGap) / height;
            }
        }
    }
    return atlas;
}

// Needs i < text.size(). The bytes C3 A9 give one extra byte, 3 from the lead and 0x29 from the
// next: (3 << 6) | 0x29 = 233.
uint32_t FontAtlas::NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return '?';
    }
    uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const uint8_t next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Skips only the lead byte, so the byte that broke the sequence is decoded afresh.
            ++i;
            return '?';
        }
        code = (code << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return code;
}

const FontAtlas::Baked& FontAtlas::Glyph(uint32_t codepoint, bool bold) const {
    const std::vector<Baked>& table = bold ? _bold : _regular;
    // Control characters, line breaks included, also fall below the range and become '?'.
    if (codepoint < FirstChar || codepoint >= FirstChar + CharCount) {
        codepoint = '?';
    }
    return table[codepoint - FirstChar];
}

float FontAtlas::LineWidth(std::string_view line, float pixelHeight, bool bold) const {
    float width = 0;
    for (size_t i = 0; i < line.size();) {
        width += Glyph(NextCodepoint(line, i), bold).xadvance;
    }
    // Advances are in pixels at the baked height of 48, so a sum of 100 at height 24 gives 50.
    return width * pixelHeight / BakePixelHeight;
}

} // namespace engine
