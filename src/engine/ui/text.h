#pragma once

#include "engine/ui/graphic.h"

#include <string>

namespace engine {

// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

// A line (or lines, split at '\n') of text in the DejaVu font. The font size is in canvas units.
class Text : public Graphic {
    KA_COMPONENT(Text)
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    bool Bold() const { return _bold; }
    void SetBold(bool bold) { _bold = bold; }
    // Drop shadow behind the glyphs (most HUD texts sit over busy scenery). The offset is in canvas
    // units, y up; zero picks one of 6% of the font size down and to the right.
    bool Shadow() const { return _shadow; }
    void SetShadow(bool shadow) { _shadow = shadow; }
    const Color& ShadowColor() const { return _shadowColor; }
    void SetShadowColor(const Color& color) { _shadowColor = color; }
    const Vec2& ShadowOffset() const { return _shadowOffset; }
    void SetShadowOffset(const Vec2& offset) { _shadowOffset = offset; }
    // Outline around the glyphs, so a text reads over light and dark scenery alike; the width is in
    // canvas units, 0 for none. Both fade with the text's own alpha.
    float OutlineWidth() const { return _outlineWidth; }
    void SetOutlineWidth(float width) { _outlineWidth = width; }
    const Color& OutlineColor() const { return _outlineColor; }
    void SetOutlineColor(const Color& color) { _outlineColor = color; }

    // Content: "text", "fontSize", "alignment" (0..8), "bold", "shadow", "shadowColor", "shadowOffset",
    // "outlineWidth", "outlineColor", plus the graphic's fields.
    void Fields(FieldVisitor& visitor) override;

private:
    std::string _text;
    float _fontSize = 32;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _bold = false;
    bool _shadow = false;
    Color _shadowColor{0, 0, 0, 0.6f};
    Vec2 _shadowOffset{0, 0};
    float _outlineWidth = 0;
    Color _outlineColor{0, 0, 0, 1};
};

} // namespace engine
