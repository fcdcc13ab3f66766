#include "engine/ui/text.h"

namespace engine {

void Text::Fields(FieldVisitor& visitor) {
    Graphic::Fields(visitor);
    visitor.Field("text", _text);
    visitor.Field("fontSize", _fontSize);
    int alignment = static_cast<int>(_alignment);
    visitor.Field("alignment", alignment);
    visitor.Field("bold", _bold);
    visitor.Field("shadow", _shadow);
    if (visitor.IsReading()) {
        _alignment =
            alignment >= 0 && alignment <= 8 ? static_cast<TextAnchor>(alignment) : TextAnchor::MiddleCenter;
        _fontSize = std::max(_fontSize, 1.0f);
    }
}

} // namespace engine
