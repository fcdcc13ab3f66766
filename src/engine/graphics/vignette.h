#pragma once

#include "engine/core/math.h"
#include "engine/graphics/scene_drawable.h"

namespace engine {

// A full-screen colour fringe (damage flashes, low-health pulse). Intensity 0 draws nothing.
class Vignette : public SceneDrawable {
    KA_COMPONENT(Vignette)
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    // 0 = a hard edge, 1 = fades from the centre.
    float Smoothness() const { return _smoothness; }
    void SetSmoothness(float smoothness) { _smoothness = smoothness; }

    void Fields(FieldVisitor& visitor) override;
    void Submit(SceneSink& sink) const override;

private:
    Color _color{0.8f, 0, 0, 1};
    float _intensity = 0;
    float _smoothness = 0.5f;
};

} // namespace engine
