#pragma once

#include "engine/core/math.h"
#include "engine/graphics/scene_drawable.h"

namespace engine {

// The scene's directional light, shining along the object's forward (+z) axis, with the ambient
// light that fills the shadowed sides. The first enabled light is used.
class Light : public SceneDrawable {
    KA_COMPONENT(Light)
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    const Color& Ambient() const { return _ambient; }
    void SetAmbient(const Color& ambient) { _ambient = ambient; }
    // World direction the light travels.
    Vec3 Direction() const;

    void Fields(FieldVisitor& visitor) override;
    void Submit(SceneSink& sink) const override;

private:
    Color _color{1, 0.96f, 0.9f, 1};
    float _intensity = 1;
    Color _ambient{0.35f, 0.37f, 0.42f, 1};
};

} // namespace engine
