#pragma once

#include "engine/core/component.h"
#include "engine/core/gradient.h"
#include "engine/core/sequence.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <functional>

namespace game {

// Colour of a text cycling through a gradient and back, `speed` passes per second.
class TextEffect : public engine::Behaviour {
    KA_COMPONENT(TextEffect)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;

    engine::Ref<engine::Text> text;
    engine::Gradient ColorTransition;
    float speed = 3.5f;
};

// The same for an image.
class ImageEffectt : public engine::Behaviour {
    KA_COMPONENT(ImageEffectt)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;

    engine::Ref<engine::Image> image;
    engine::Gradient ColorTransition;
    float speed = 3.5f;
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
