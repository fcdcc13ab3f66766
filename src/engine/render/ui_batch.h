#pragma once

#include "engine/core/math.h"
#include "engine/ui/rect.h"

#include <cmath>
#include <vector>

namespace engine {

class Canvas;
class FontAtlas;
class GameObject;
class Image;
class Text;
class Vignette;

// What the UI shader draws for a vertex.
enum class UiShape { Rect = 0, Glyph = 1, Circle = 2, Ring = 3, Rounded = 4, Vignette = 5, Arrow = 6 };

// A UI vertex in screen pixels. `uv` runs -1..1 across a shape (atlas coordinates for glyphs);
// params: shape, radial fill amount (>= 1 for none), radial direction (0 clockwise), shape parameter.
struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
    Vec4 params;
};

// The UI shader variant that draws a vertex's quad exactly and most cheaply: plain rectangles and
// glyphs, and vignettes, each without a radial fill, have their own; every other quad takes the full one.
enum class UiShader { Plain, Vignette, Full };

inline UiShader UiShaderFor(const UiVertex& vertex) {
    if (vertex.params.y < 1.0f) {
        return UiShader::Full;
    }
    if (vertex.params.x < static_cast<float>(UiShape::Glyph) + 0.5f) {
        return UiShader::Plain;
    }
    const bool vignette = std::fabs(vertex.params.x - static_cast<float>(UiShape::Vignette)) < 0.5f;
    return vignette ? UiShader::Vignette : UiShader::Full;
}

// Turns canvases into triangles (six vertices a quad) in draw order, without GL, so what the HUD
// draws can be checked headless. The vertex list keeps its capacity between frames.
class UiBatch {
public:
    void Clear() { _vertices.clear(); }
    // Appends a canvas tree, depth-first in hierarchy order (children over parents).
    void AddCanvas(const Canvas& canvas, const FontAtlas* font);
    void AddVignette(const Vignette& vignette, float screenWidth, float screenHeight);
    const std::vector<UiVertex>& Vertices() const { return _vertices; }

private:
    void AddTree(const GameObject& object, const FontAtlas* font, float canvasScale);
    void AddImage(const Image& image);
    void AddText(const Text& text, const FontAtlas& font, float canvasScale);
    void AddQuad(const Rect& rect, const Vec2& uvMin, const Vec2& uvMax, const Color& color,
                 const Vec4& params);

    std::vector<UiVertex> _vertices;
};

} // namespace engine
