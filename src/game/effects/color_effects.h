#pragma once

#include "engine/core/component.h"
#include "engine/core/gradient.h"
#include "engine/core/sequence.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <functional>

namespace game {

// Colour of a UI graphic cycling through a gradient and back, `speed` passes per second, while the
// graphic exists and its object is active. The content names the graphic's field per kind.
template <typename G> class GradientColourCycle : public engine::Behaviour {
public:
    void Update() override;

    engine::Ref<G> target;
    engine::Gradient ColorTransition;
    float speed = 3.5f;

protected:
    void CycleFields(engine::FieldVisitor& visitor, const char* targetField);
};

// For a text: fields "text", "ColorTransition", "speed".
class TextEffect : public GradientColourCycle<engine::Text> {
    KA_COMPONENT(TextEffect)
public:
    void Fields(engine::FieldVisitor& visitor) override { CycleFields(visitor, "text"); }
};

// For an image: fields "image", "ColorTransition", "speed".
class ImageEffectt : public GradientColourCycle<engine::Image> {
    KA_COMPONENT(ImageEffectt)
public:
    void Fields(engine::FieldVisitor& visitor) override { CycleFields(visitor, "image"); }
};

// Sweeps a highlight across an image and a sprite through their materials' "_Width" and
// "_TimeController", once every `shiningTime` seconds plus a one-second rest.
class Shining : public engine::Behaviour {
    KA_COMPONENT(Shining)
public:
    static constexpr const char* WidthParameter = "_Width";
    static constexpr const char* TimeParameter = "_TimeController";

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    float width = 0.2f;
    float shiningTime = 1;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::SpriteRenderer> sprite;
    float waitForSeconds = 1;

private:
    // Null once the drawable is gone.
    using MaterialOf = std::function<engine::Material*()>;
    engine::Sequence ShineLoop(MaterialOf material);
};

// Linear 0 -> 1 -> 0 with period 2.
float PingPong01(float value);

} // namespace game
