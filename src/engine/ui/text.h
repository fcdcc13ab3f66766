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
    // Drop shadow behind the glyphs (most HUD texts sit over busy scenery).
    bool Shadow() const { return _shadow; }
    void SetShadow(bool shadow) { _shadow = shadow; }

    // Content: "text", "fontSize", "alignment" (0..8), "bold", "shadow", plus the graphic's fields.
    void Fields(FieldVisitor& visitor) override;

private:
    std::string _text;
    float _fontSize = 32;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _bold = false;
    bool _shadow = false;
};

} // namespace engine
