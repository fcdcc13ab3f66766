#pragma once

#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace game {

// Fades a canvas group in when enabled; OnDisableMe fades it out and then hides `parentObj`.
class AnimationCustomImage : public engine::Behaviour {
    KA_COMPONENT(AnimationCustomImage)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisableMe();

    engine::Ref<engine::GameObject> parentObj;
    engine::Ref<engine::CanvasGroup> thisImage;
    float timeAnim = 0.3f;
};

// Fades an image in and springs an object in from `startPosition` when enabled, on real time;
// OnDiableMe plays both backwards and then hides `parentObject`.
class AnimationCustomObject : public engine::Behaviour {
    KA_COMPONENT(AnimationCustomObject)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDiableMe();

    engine::Ref<engine::GameObject> parentObject;
    engine::Ref<engine::Image> theImage;
    float targetAlpha = 1;
    engine::Ref<engine::GameObject> theObject;
    engine::Ref<engine::GameObject> startPosition;
    engine::Vec3 endPosition{0, 0, 0};
    float timeAnim = 0.3f;

private:
    void HideParent();
    bool _endRemembered = false;
};

// A full-screen image that fades the screen in or out around scene changes.
class UIFader : public engine::Behaviour {
    KA_COMPONENT(UIFader)
public:
    enum FadeDirection { FadeIn = 0, FadeOut = 1 };

    void Fields(engine::FieldVisitor& visitor) override;
    // FadeIn takes the image from opaque to clear and then hides the fader; FadeOut takes it from
    // clear to opaque and leaves it shown. Waits `StartDelay` scaled seconds first.
    void Fade(FadeDirection fadeDir, float fadeDuration, float StartDelay);

    engine::Ref<engine::Image> img;

private:
    engine::Sequence FadeSequence(FadeDirection fadeDir, float fadeDuration, float startDelay);
};

} // namespace game
