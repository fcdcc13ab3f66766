#include "engine/render/ui_batch.h"

#include "engine/core/game_object.h"
#include "engine/graphics/vignette.h"
#include "engine/render/font_atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

UiShape ShapeOf(const std::string& sprite) {
    if (sprite == "Circle") {
        return UiShape::Circle;
    }
    if (sprite == "Ring") {
        return UiShape::Ring;
    }
    if (sprite == "Rounded") {
        return UiShape::Rounded;
    }
    if (sprite == "Vignette") {
        return UiShape::Vignette;
    }
    if (sprite == "Arrow") {
        return UiShape::Arrow;
    }
    if (sprite == "Triangle") {
        return UiShape::Triangle;
    }
    return UiShape::Rect;
}

// Colour with the element's own material flash (the "_Flash" parameter whitens it) applied.
Color Flashed(const Color& color, float flash) {
    if (flash <= 0) {
        return color;
    }
    const float f = Clamp01(flash);
    return Color{Lerp(color.r, 1, f), Lerp(color.g, 1, f), Lerp(color.b, 1, f), color.a};
}

// A text's shadow or outline colour faded with the text itself.
Color FadedWith(Color color, float textAlpha) {
    color.a *= textAlpha;
    return color;
}

// The outline's copies overlap at the letters' edges, some four deep; each is drawn fainter so a
// half-transparent outline, or one fading out with its text, keeps about its own opacity there
// instead of going solid. An opaque outline stays opaque.
float StackedCopyAlpha(float alpha) {
    return alpha >= 0.999f ? alpha : 1.0f - std::pow(1.0f - Clamp01(alpha), 0.25f);
}

} // namespace

void UiBatch::AddQuad(const Rect& r, const Vec2& uvMin, const Vec2& uvMax, const Color& color,
                      const Vec4& params, unsigned texture, const Vec2& texMin, const Vec2& texMax) {
    AddCorners(r.Min(), Vec2(r.x + r.width, r.y + r.height), uvMin, uvMax, color, params, texture, texMin,
               texMax);
}

void UiBatch::AddCorners(const Vec2& lo, const Vec2& hi, const Vec2& uvMin, const Vec2& uvMax,
                         const Color& color, const Vec4& params, unsigned texture, const Vec2& texMin,
                         const Vec2& texMax) {
    // Untextured quads fit any range; a textured one joins the open range unless it needs another picture.
    if (_ranges.empty() ||
        (texture != 0 && _ranges.back().texture != 0 && _ranges.back().texture != texture)) {
        _ranges.push_back(UiDrawRange{static_cast<int>(_vertices.size()), 0, texture});
    } else if (texture != 0) {
        _ranges.back().texture = texture;
    }
    _ranges.back().count += 6;
    const UiVertex bl{{lo.x, lo.y}, {uvMin.x, uvMin.y}, color, params, {texMin.x, texMin.y}};
    const UiVertex br{{hi.x, lo.y}, {uvMax.x, uvMin.y}, color, params, {texMax.x, texMin.y}};
    const UiVertex tr{{hi.x, hi.y}, {uvMax.x, uvMax.y}, color, params, {texMax.x, texMax.y}};
    const UiVertex tl{{lo.x, hi.y}, {uvMin.x, uvMax.y}, color, params, {texMin.x, texMax.y}};
    _vertices.push_back(bl);
    _vertices.push_back(br);
    _vertices.push_back(tr);
    _vertices.push_back(bl);
    _vertices.push_back(tr);
    _vertices.push_back(tl);
}

void UiBatch::AddRounded(const Rect& r, const Vec2& uvMin, const Vec2& uvMax, const Color& color,
                         const Vec4& params) {
    // The outline is where (u^8 + v^8)^(1/8) reaches 1, smoothed over fwidth of that measure, which
    // never exceeds the shape coordinates' change per pixel across plus down. The measure is at most
    // 2^(1/8) times the larger of |u| and |v|, so inside this square every pixel is fully covered.
    const Vec2 perPixel((uvMax.x - uvMin.x) / r.width, (uvMax.y - uvMin.y) / r.height);
    const float inner = (1 - (perPixel.x + perPixel.y)) / 1.0906f - 0.02f;
    const Vec2 uvLo = glm::max(uvMin, Vec2(-inner)), uvHi = glm::min(uvMax, Vec2(inner));
    if (r.width < MinRoundedCutSide || r.height < MinRoundedCutSide || !(inner > 0) || uvHi.x <= uvLo.x ||
        uvHi.y <= uvLo.y) {
        AddQuad(r, uvMin, uvMax, color, params);
        return;
    }
    // Cut lines shared by the pieces, so they meet without a gap or a doubled pixel.
    const float xs[4] = {r.x, r.x + (uvLo.x - uvMin.x) / perPixel.x, r.x + (uvHi.x - uvMin.x) / perPixel.x,
                         r.x + r.width};
    const float ys[4] = {r.y, r.y + (uvLo.y - uvMin.y) / perPixel.y, r.y + (uvHi.y - uvMin.y) / perPixel.y,
                         r.y + r.height};
    const float us[4] = {uvMin.x, uvLo.x, uvHi.x, uvMax.x};
    const float vs[4] = {uvMin.y, uvLo.y, uvHi.y, uvMax.y};
    const auto piece = [&](int x0, int y0, int x1, int y1, const Vec4& pieceParams) {
        if (xs[x1] > xs[x0] && ys[y1] > ys[y0]) {
            AddCorners(Vec2(xs[x0], ys[y0]), Vec2(xs[x1], ys[y1]), Vec2(us[x0], vs[y0]), Vec2(us[x1], vs[y1]),
                       color, pieceParams);
        }
    };
    // The band along the outline (below, above, left, right), then the middle as a plain rectangle.
    piece(0, 0, 3, 1, params);
    piece(0, 2, 3, 3, params);
    piece(0, 1, 1, 2, params);
    piece(2, 1, 3, 2, params);
    piece(1, 1, 2, 2, Vec4(static_cast<float>(UiShape::Rect), params.y, params.z, params.w));
}

void UiBatch::AddCanvas(const Canvas& canvas, const FontAtlas* font, const UiTextureLookup* textures) {
    AddTree(canvas.gameObject(), font, textures, canvas.ScaleFactor());
}

void UiBatch::AddTree(const GameObject& object, const FontAtlas* font, const UiTextureLookup* textures,
                      float canvasScale) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) {
        return;
    }
    const Button* focused = nullptr;
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            AddImage(*image, textures);
        } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
            if (font != nullptr) {
                AddText(*text, *font, canvasScale);
            }
        } else if (const auto* button = dynamic_cast<const Button*>(component.get());
                   button && button->Focused()) {
            focused = button;
        }
    }
    for (const Transform* child : object.transform().Children()) {
        AddTree(child->gameObject(), font, textures, canvasScale);
    }
    if (focused != nullptr) {
        AddFocusFrame(*focused, canvasScale);
    }
}

void UiBatch::AddFocusFrame(const Button& button, float canvasScale) {
    const auto* rect = button.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    // A bright frame just outside the button, thick enough to find at a glance on a phone.
    const Rect r = rect->ScreenRect();
    const float t = std::max(3.0f, 8 * canvasScale), gap = std::max(2.0f, 4 * canvasScale);
    const Rect outer{r.x - gap - t, r.y - gap - t, r.width + 2 * (gap + t), r.height + 2 * (gap + t)};
    const Color color{1, 0.86f, 0.2f, 1};
    const Vec4 params(static_cast<float>(UiShape::Rect), 2.0f, 0, 0);
    for (const Rect& side :
         {Rect{outer.x, outer.y, outer.width, t}, Rect{outer.x, outer.Max().y - t, outer.width, t},
          Rect{outer.x, outer.y + t, t, outer.height - 2 * t},
          Rect{outer.Max().x - t, outer.y + t, t, outer.height - 2 * t}}) {
        AddQuad(side, Vec2(-1, -1), Vec2(1, 1), color, params);
    }
}

void UiBatch::AddImage(const Image& image, const UiTextureLookup* textures) {
    const Color color = Flashed(image.DrawColor(), image.GetMaterial().GetFloat("_Flash"));
    if (color.a <= 0.001f) {
        return;
    }
    const float fill = image.FillAmount();
    if (image.Fill() != FillMethod::None && fill <= 0) {
        return;
    }
    const Rect full = image.GetRectTransform().ScreenRect();
    if (full.width <= 0 || full.height <= 0) {
        return;
    }
    UiShape shape = ShapeOf(image.Sprite());
    // A vignette image fades in from a third of the way out, like the scene's own vignette at its default.
    float shapeParameter = shape == UiShape::Ring ? 0.7f : shape == UiShape::Vignette ? 0.5f : 0.0f;
    const unsigned texture =
        textures != nullptr && !image.Texture().empty() ? textures->FindTexture(image.Texture()) : 0;
    if (texture != 0) {
        // The picture shows through the sprite's outline; rings and vignettes have none to cut it with.
        shapeParameter =
            shape == UiShape::Ring || shape == UiShape::Vignette ? 0.0f : static_cast<float>(shape);
        shape = UiShape::Texture;
    }
    Vec4 params(static_cast<float>(shape), 2.0f, image.FillOrigin() == 1 ? 1.0f : 0.0f, shapeParameter);
    const Vec2 texMin = image.UvMin(), texSize = image.UvMax() - image.UvMin();
    if (image.Fill() == FillMethod::Radial360) {
        params.y = fill;
        AddQuad(full, Vec2(-1, -1), Vec2(1, 1), color, params, texture, texMin, image.UvMax());
        return;
    }
    // A linear fill crops the rectangle; the shape coordinates are cropped with it, so a filled
    // circle shows part of the circle instead of a squashed whole one.
    const Rect shown = image.FilledRect();
    const Vec2 shownMin = (shown.Min() - full.Min()) / full.Size();
    const Vec2 shownMax = (shown.Max() - full.Min()) / full.Size();
    if (shape == UiShape::Rounded) {
        AddRounded(shown, shownMin * 2.0f - 1.0f, shownMax * 2.0f - 1.0f, color, params);
        return;
    }
    AddQuad(shown, shownMin * 2.0f - 1.0f, shownMax * 2.0f - 1.0f, color, params, texture,
            texMin + shownMin * texSize, texMin + shownMax * texSize);
}

void UiBatch::AddText(const Text& text, const FontAtlas& font, float canvasScale) {
    const Color color = text.DrawColor();
    if (color.a <= 0.001f || text.GetText().empty()) {
        return;
    }
    const Rect rect = text.GetRectTransform().ScreenRect();
    const Vec3 scale = text.transform().LossyScale();
    const float pixelHeight = text.FontSize() * canvasScale * std::fabs(scale.y);
    if (pixelHeight < 1) {
        return;
    }
    const std::string& all = text.GetText();
    int lineCount = 1;
    for (char c : all) {
        lineCount += c == '\n' ? 1 : 0;
    }
    const float lineHeight = font.LineHeight(pixelHeight);
    const float blockHeight = lineHeight * static_cast<float>(lineCount);
    const int alignment = static_cast<int>(text.Alignment());
    const int row = alignment / 3, column = alignment % 3;
    const float top = row == 0   ? rect.y + rect.height
                      : row == 1 ? rect.y + (rect.height + blockHeight) * 0.5f
                                 : rect.y + blockHeight;
    // Laid out once; a shadow and an outline are the same glyphs again, moved.
    _glyphs.clear();
    size_t start = 0;
    for (int line = 0; line < lineCount; ++line) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        const std::string_view content(all.data() + start, end - start);
        const float width = font.LineWidth(content, pixelHeight, text.Bold());
        const float x = column == 0   ? rect.x
                        : column == 1 ? rect.x + (rect.width - width) * 0.5f
                                      : rect.x + rect.width - width;
        const float baseline = top - font.Ascent(pixelHeight) - lineHeight * static_cast<float>(line);
        font.LayOutLine(content, x, baseline, pixelHeight, text.Bold(),
                        [&](const GlyphQuad& q) { _glyphs.push_back(q); });
        start = end + 1;
    }
    const Vec4 params(static_cast<float>(UiShape::Glyph), 2.0f, 0, 0);
    const auto emit = [&](const Vec2& offset, const Color& c) {
        for (const GlyphQuad& q : _glyphs) {
            AddQuad(Rect{q.x0 + offset.x, q.y0 + offset.y, q.x1 - q.x0, q.y1 - q.y0}, Vec2(q.u0, q.v0),
                    Vec2(q.u1, q.v1), c, params);
        }
    };
    // Canvas units to pixels, the way the font size scales.
    const float unit = pixelHeight / text.FontSize();
    // Each layer is drawn whole before the next, so no line's shadow or outline covers another's letters.
    if (text.Shadow()) {
        const Vec2 offset = text.ShadowOffset() == Vec2(0, 0)
                                ? Vec2(1, -1) * std::max(1.0f, pixelHeight * 0.06f)
                                : text.ShadowOffset() * unit;
        emit(offset, FadedWith(text.ShadowColor(), color.a));
    }
    if (text.OutlineWidth() > 0) {
        // The glyphs again in eight directions around each letter: cheap, no other shader or draw call.
        const float width = std::max(1.0f, text.OutlineWidth() * unit);
        const float diagonal = width * 0.7071f;
        const Vec2 directions[] = {{width, 0},
                                   {-width, 0},
                                   {0, width},
                                   {0, -width},
                                   {diagonal, diagonal},
                                   {-diagonal, diagonal},
                                   {diagonal, -diagonal},
                                   {-diagonal, -diagonal}};
        Color copy = FadedWith(text.OutlineColor(), color.a);
        copy.a = StackedCopyAlpha(copy.a);
        for (const Vec2& direction : directions) {
            emit(direction, copy);
        }
    }
    emit(Vec2(0, 0), color);
}

void UiBatch::AddVignette(const Vignette& vignette, float screenWidth, float screenHeight) {
    Color color = vignette.GetColor();
    color.a *= Clamp01(vignette.Intensity());
    if (color.a <= 0.001f) {
        return;
    }
    AddQuad(Rect{0, 0, screenWidth, screenHeight}, Vec2(-1, -1), Vec2(1, 1), color,
            Vec4(static_cast<float>(UiShape::Vignette), 2.0f, 0, Clamp01(vignette.Smoothness())));
}

} // namespace engine
