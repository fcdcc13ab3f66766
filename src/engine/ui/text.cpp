/*
 * Passes a text's settings to a field visitor after the graphic's own, then brings values that
 * were read into range.
 */
#include "engine/ui/text.h"

#include <algorithm>

namespace engine {

void Text::Fields(FieldVisitor& visitor) {
    Graphic::Fields(visitor);
    visitor.Field("text", _text);
    visitor.Field("fontSize", _fontSize);
    // The visitor gets a plain int, so a number outside 0..8 can be caught before the cast back.
    int alignment = static_cast<int>(_alignment);
    visitor.Field("alignment", alignment);
    visitor.Field("bold", _bold);
    visitor.Field("shadow", _shadow);
    visitor.Field("shadowColor", _shadowColor);
    visitor.Field("shadowOffset", _shadowOffset);
    visitor.Field("outlineWidth", _outlineWidth);
    visitor.Field("outlineColor", _outlineColor);
    if (visitor.IsReading()) {
        _alignment =
            alignment >= 0 && alignment <= 8 ? static_cast<TextAnchor>(alignment) : TextAnchor::MiddleCenter;
        // Must come first, as both limits below derive from it: size 32 allows an outline of 8.
        _fontSize = std::max(_fontSize, 1.0f);
        // A wider outline or a longer shadow than this only smears the letters into one blot.
        _outlineWidth = std::clamp(_outlineWidth, 0.0f, _fontSize * 0.25f);
        _shadowOffset = glm::clamp(_shadowOffset, Vec2(-_fontSize * 0.5f), Vec2(_fontSize * 0.5f));
    }
}

} // namespace engine
