#pragma once

#include "engine/graphics/material.h"
#include "engine/graphics/scene_drawable.h"

#include <string>

namespace engine {

// A flat picture in the scene: a quad of `size` world units at the object, facing the camera when
// `billboard` is set (glows, hit marks), otherwise lying in the object's xy plane.
class SpriteRenderer : public SceneDrawable {
    KA_COMPONENT(SpriteRenderer)
public:
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    const Vec2& Size() const { return _size; }
    void SetSize(const Vec2& size) { _size = size; }
    bool Billboard() const { return _billboard; }
    void SetBillboard(bool billboard) { _billboard = billboard; }

    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }
    // The drawn colour: the material's colour (shorthand used by flicker and fade effects).
    const Color& GetColor() const { return _material.GetColor(); }
    void SetColor(const Color& color) { _material.SetColor(color); }

    void Fields(FieldVisitor& visitor) override;
    void Submit(SceneSink& sink) const override;

private:
    std::string _sprite;
    Vec2 _size{1, 1};
    bool _billboard = true;
    Material _material;
};

} // namespace engine
