#pragma once

#include "engine/core/math.h"
#include "engine/render/font_atlas.h"
#include "engine/ui/rect.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class Text;
class Vignette;

// What the UI shader draws for a vertex.
// Texture: a rendered picture seen through the shape in params.w (Rect, Circle, Rounded, Arrow or
// Triangle). Triangle points right, the play sign of a video button.
enum class UiShape {
    Rect = 0,
    Glyph = 1,
    Circle = 2,
    Ring = 3,
    Rounded = 4,
    Vignette = 5,
    Arrow = 6,
    Texture = 7,
    Triangle = 8
};

// A UI vertex in screen pixels. `uv` runs -1..1 across a shape (atlas coordinates for glyphs);
// params: shape, radial fill amount (>= 1 for none), radial direction (0 clockwise), shape parameter;
// `texcoord` is where a textured image samples its picture (0..1, origin bottom-left).
struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
    Vec4 params;
    Vec2 texcoord{0, 0};
};

// Vertices that share one picture: the texture textured images sample there (0: none is needed).
// The renderer draws a range in runs of quads that take the same UI shader.
struct UiDrawRange {
    int first = 0;
    int count = 0;
    unsigned texture = 0;
};

// Finds the GPU texture of a named picture (a render texture) for textured images; 0 when there is
// no such picture, and the image then draws as its plain shape.
class UiTextureLookup {
public:
    virtual ~UiTextureLookup() = default;
    virtual unsigned FindTexture(std::string_view name) const = 0;
};

// The UI program that draws a vertex's quad exactly and most cheaply. The software renderer runs every
// branch of a shader on every pixel, so each outline has a program of its own (its name, and with a
// radial fill its name with Radial): plain rectangles and glyphs share one, as do vignettes; a
// textured image has one for each outline that cuts its picture (Textured and the outline's name);
// any other mix, a radially filled picture among them, takes the full one.
enum class UiShader : uint8_t {
    Plain,
    Vignette,
    Full,
    Circle,
    Ring,
    Rounded,
    Arrow,
    Triangle,
    RectRadial,
    CircleRadial,
    RingRadial,
    RoundedRadial,
    ArrowRadial,
    TriangleRadial,
    TexturedRect,
    TexturedCircle,
    TexturedRounded,
    TexturedArrow,
    TexturedTriangle
};
constexpr int UiShaderCount = static_cast<int>(UiShader::TexturedTriangle) + 1;

inline UiShader UiShaderFor(const UiVertex& vertex) {
    const bool radial = vertex.params.y < 1.0f;
    const auto shape = static_cast<UiShape>(static_cast<int>(std::lround(vertex.params.x)));
    switch (shape) {
    case UiShape::Rect:
        return radial ? UiShader::RectRadial : UiShader::Plain;
    case UiShape::Glyph:
        return radial ? UiShader::Full : UiShader::Plain;
    case UiShape::Vignette:
        return radial ? UiShader::Full : UiShader::Vignette;
    case UiShape::Circle:
        return radial ? UiShader::CircleRadial : UiShader::Circle;
    case UiShape::Ring:
        return radial ? UiShader::RingRadial : UiShader::Ring;
    case UiShape::Rounded:
        return radial ? UiShader::RoundedRadial : UiShader::Rounded;
    case UiShape::Arrow:
        return radial ? UiShader::ArrowRadial : UiShader::Arrow;
    case UiShape::Triangle:
        return radial ? UiShader::TriangleRadial : UiShader::Triangle;
    case UiShape::Texture:
        if (!radial) {
            // The outline that cuts the picture, as the image named it.
            switch (static_cast<UiShape>(static_cast<int>(std::lround(vertex.params.w)))) {
            case UiShape::Rect:
                return UiShader::TexturedRect;
            case UiShape::Circle:
                return UiShader::TexturedCircle;
            case UiShape::Rounded:
                return UiShader::TexturedRounded;
            case UiShape::Arrow:
                return UiShader::TexturedArrow;
            case UiShape::Triangle:
                return UiShader::TexturedTriangle;
            default:
                break;
            }
        }
        break;
    }
    return UiShader::Full;
}

// Turns canvases into triangles (six vertices a quad) in draw order, without GL, so what the HUD
// draws can be checked headless. The vertex and range lists keep their capacity between frames; a
// new range starts only where a second picture is needed, so a HUD with one portrait binds it once.
class UiBatch {
public:
    // A rounded shape is cut into a plain middle and its band only when it is at least this many
    // pixels each way: on a smaller one the extra quads would cost more than the pixels they save.
    static constexpr float MinRoundedCutSide = 16;
    void Clear() {
        _vertices.clear();
        _ranges.clear();
    }
    // Appends a canvas tree, depth-first in hierarchy order (children over parents). Without
    // `textures` every image draws as its shape.
    void AddCanvas(const Canvas& canvas, const FontAtlas* font, const UiTextureLookup* textures = nullptr);
    void AddVignette(const Vignette& vignette, float screenWidth, float screenHeight);
    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<UiDrawRange>& Ranges() const { return _ranges; }

private:
    void AddTree(const GameObject& object, const FontAtlas* font, const UiTextureLookup* textures,
                 float canvasScale);
    void AddImage(const Image& image, const UiTextureLookup* textures);
    // The keyboard and controller focus, drawn as a frame around the button.
    void AddFocusFrame(const Button& button, float canvasScale);
    void AddText(const Text& text, const FontAtlas& font, float canvasScale);
    void AddQuad(const Rect& rect, const Vec2& uvMin, const Vec2& uvMax, const Color& color,
                 const Vec4& params, unsigned texture = 0, const Vec2& texMin = Vec2(0, 0),
                 const Vec2& texMax = Vec2(0, 0));
    void AddCorners(const Vec2& lo, const Vec2& hi, const Vec2& uvMin, const Vec2& uvMax, const Color& color,
                    const Vec4& params, unsigned texture = 0, const Vec2& texMin = Vec2(0, 0),
                    const Vec2& texMax = Vec2(0, 0));
    // An untextured rounded shape without a radial fill: a large one goes as a plain middle inside a
    // band that the rounded program draws (it takes powers on every pixel), looking just the same.
    void AddRounded(const Rect& rect, const Vec2& uvMin, const Vec2& uvMax, const Color& color,
                    const Vec4& params);

    std::vector<UiVertex> _vertices;
    std::vector<UiDrawRange> _ranges;
    std::vector<GlyphQuad> _glyphs; // one text's, kept for its capacity
};

} // namespace engine
