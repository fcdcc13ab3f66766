#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace game {

// The splash screen: on the first start it switches sound, music and haptics on, sets the frame-rate
// target, and fills its loading bar over six seconds with "Loading..." and the percentage while an
// object travels along the bar. The scene change comes from the ad front on the same screen.
class SplashScene : public engine::Behaviour {
    KA_COMPONENT(SplashScene)
public:
    static constexpr float FillSeconds = 6.0f;
    static constexpr int TargetFrameRate = 80;

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void Update() override;

    engine::Ref<engine::Image> sliderLoading;
    engine::Ref<engine::Text> textLoading;
    engine::Ref<engine::RectTransform> _loadingObject;
    engine::Ref<engine::RectTransform> _firstPoint;
    engine::Ref<engine::RectTransform> _lastPoint;
    float percent = 0;
};

} // namespace game
