/*
 * Fades and moves UI elements when they open and close. The two panel animations use tweens:
 * enabling starts the opening, while closing must be requested by a call, and the parent is hidden
 * only on completion so that the animation can be seen. The fader uses a sequence that steps the
 * alpha itself. In each case a new animation first stops the one before it, so that two do not
 * drive the same value.
 */
#include "game/effects/fade_effects.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"

namespace game {

void AnimationCustomImage::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("parentObj", parentObj);
    visitor.Field("thisImage", thisImage);
    visitor.Field("timeAnim", timeAnim);
}

void AnimationCustomImage::OnEnable() {
    if (engine::CanvasGroup* group = thisImage.Get()) {
        // A closing fade still in progress would compete for the same alpha and could hide the
        // parent after reopening.
        engine::Tweens::Kill(group);
        group->SetAlpha(0);
        engine::Tweens::Fade(*group, 1.0f, timeAnim);
    }
}

void AnimationCustomImage::OnDisableMe() {
    engine::CanvasGroup* group = thisImage.Get();
    if (group == nullptr) {
        return;
    }
    engine::Tweens::Kill(group);
    // Captures only a Ref to the parent, so the callback does not touch this component and does
    // nothing if the parent is gone.
    engine::Tweens::Fade(*group, 0.0f, timeAnim).OnComplete([parent = parentObj] {
        if (engine::GameObject* object = parent.Get()) {
            object->SetActive(false);
        }
    });
}

void AnimationCustomObject::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("parentObject", parentObject);
    visitor.Field("theImage", theImage);
    visitor.Field("targetAlpha", targetAlpha);
    visitor.Field("theObject", theObject);
    visitor.Field("startPosition", startPosition);
    visitor.Field("endPosition", endPosition);
    visitor.Field("timeAnim", timeAnim);
}

void AnimationCustomObject::OnEnable() {
    if (engine::Image* image = theImage.Get()) {
        engine::Tweens::Kill(image);
        // Only the alpha is reset; the image keeps its red, green and blue.
        engine::Color color = image->GetColor();
        color.a = 0;
        image->SetColor(color);
        engine::Tweens::Fade(*image, targetAlpha, timeAnim).SetUnscaled();
    }
    if (engine::GameObject* object = theObject.Get()) {
        engine::Tweens::Kill(object->transform());
        // The resting place is where the object sits the first time: after a closing animation it
        // is left at the start, and remembering that would keep the panel off screen for good.
        if (!_endRemembered) {
            endPosition = object->transform().Position();
            _endRemembered = true;
        }
        // Without a start object the move begins from wherever the object currently is.
        if (engine::GameObject* start = startPosition.Get()) {
            object->transform().SetPosition(start->transform().Position());
        }
        engine::Tweens::Move(object->transform(), endPosition, timeAnim)
            .SetEase(engine::Ease::OutBack)
            .SetUnscaled();
    }
}

void AnimationCustomObject::HideParent() {
    if (engine::GameObject* parent = parentObject.Get()) {
        parent->SetActive(false);
    }
}

// The hide callback is attached to both tweens, so the parent is hidden even when only the image
// or only the moving object is set. When both run they last timeAnim each, and the second call
// merely deactivates the parent again.
void AnimationCustomObject::OnDiableMe() {
    // The tweens can outlive this component, so the callback goes through a Ref and checks it
    // before calling HideParent.
    engine::Ref<AnimationCustomObject> self(this);
    auto hide = [self] {
        if (AnimationCustomObject* me = self.Get()) {
            me->HideParent();
        }
    };
    if (engine::Image* image = theImage.Get()) {
        engine::Tweens::Kill(image);
        engine::Tweens::Fade(*image, 0.0f, timeAnim).SetUnscaled().OnComplete(hide);
    }
    engine::GameObject* object = theObject.Get();
    engine::GameObject* start = startPosition.Get();
    if (object != nullptr && start != nullptr) {
        engine::Tweens::Kill(object->transform());
        engine::Tweens::Move(object->transform(), start->transform().Position(), timeAnim)
            .SetEase(engine::Ease::InBack)
            .SetUnscaled()
            .OnComplete(hide);
    }
}

void UIFader::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("img", img);
}

void UIFader::Fade(FadeDirection fadeDir, float fadeDuration, float StartDelay) {
    if (!img) {
        return;
    }
    // A fade asked of a hidden fader must show it, or the sequence could not run at all.
    if (!gameObject().ActiveInHierarchy()) {
        gameObject().SetActive(true);
    }
    // A new request replaces the earlier one entirely, including one still waiting out its delay.
    StopAllSequences();
    StartSequence(FadeSequence(fadeDir, fadeDuration, StartDelay));
}

engine::Sequence UIFader::FadeSequence(FadeDirection fadeDir, float fadeDuration, float startDelay) {
    co_await engine::WaitForSeconds{startDelay};
    // Looked up only after the delay, during which the image may have been destroyed; the same
    // check is repeated after every frame below.
    engine::Image* image = img.Get();
    if (image == nullptr) {
        co_return;
    }
    const float from = fadeDir == FadeIn ? 1.0f : 0.0f;
    const float to = fadeDir == FadeIn ? 0.0f : 1.0f;
    image->SetEnabled(true);
    engine::Color color = image->GetColor();
    color.a = from;
    image->SetColor(color);
    for (float t = 0; t < 1.0f;) {
        if ((image = img.Get()) == nullptr) {
            co_return;
        }
        image->SetAlpha(engine::Lerp(from, to, t));
        // t is the elapsed fraction: with a duration of 0.5 and frames of 0.1 seconds it grows by
        // 0.2 a frame. A zero or negative duration jumps to 1, so the starting alpha shows for one
        // frame before the final one.
        t = fadeDuration > 0 ? t + engine::Time::DeltaTime() / fadeDuration : 1.0f;
        co_await engine::NextFrame{};
    }
    // The loop exits without drawing t at 1 or beyond, so the exact end value is set here.
    if ((image = img.Get()) != nullptr) {
        image->SetAlpha(to);
    }
    if (fadeDir == FadeIn) {
        gameObject().SetActive(false);
    }
}

} // namespace game
