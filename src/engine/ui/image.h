#pragma once

#include "engine/graphics/material.h"
#include "engine/ui/graphic.h"

#include <string>
#include <string_view>

namespace engine {

// How an image is partly shown when its fill amount is below 1 (health bars, cooldown dials).
enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

// A coloured picture filling its rectangle. Sprites are named shapes the renderer knows: "" (a
// plain rectangle), "Circle", "Ring", "Rounded" (rounded corners), "Vignette" (clear in the middle,
// the colour towards the corners), "Arrow" (pointing right); unknown names draw as a rectangle.
// An image may instead show a named picture the renderer made (a render texture: a fighter's
// portrait, menu art), tinted by its colour and cut to its sprite's outline; until that picture
// exists it draws as its plain sprite.
class Image : public Graphic {
    KA_COMPONENT(Image)
public:
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    // 0..1; shows that part of the image when a fill method is set.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    FillMethod Fill() const { return _fillMethod; }
    void SetFill(FillMethod method) { _fillMethod = method; }
    // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the bottom, 1 from the top;
    // radial: 0 starts at the top going clockwise, 1 counter-clockwise.
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }

    // The render texture shown ("" for none) and the part of it, in 0..1 from its bottom-left corner.
    const std::string& Texture() const { return _texture; }
    // Into the name's own room, so showing and hiding one picture allocates nothing after the first time.
    void SetTexture(std::string_view texture) { _texture.assign(texture); }
    const Vec2& UvMin() const { return _uvMin; }
    const Vec2& UvMax() const { return _uvMax; }
    void SetUvRect(const Vec2& uvMin, const Vec2& uvMax);

    // Per-image effect parameters (a flash amount) for effects that animate them.
    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }

    // The part of the rectangle drawn for a horizontal or vertical fill (the whole one otherwise).
    engine::Rect FilledRect() const;

    // Content: "sprite", "fillAmount", "fillMethod" (0..3), "fillOrigin", "texture", "uvMin", "uvMax",
    // plus the graphic's fields.
    void Fields(FieldVisitor& visitor) override;

private:
    std::string _sprite;
    float _fillAmount = 1;
    FillMethod _fillMethod = FillMethod::None;
    int _fillOrigin = 0;
    std::string _texture;
    Vec2 _uvMin{0, 0};
    Vec2 _uvMax{1, 1};
    Material _material;
};

} // namespace engine
