/*
 * Steps the world's animators in the Animate phase and registers the animation types with the
 * engine. The list holds references that can turn null, and Animate walks it by index because a
 * step may add or remove animators. Removal during the walk therefore only clears an entry, and
 * Compact erases the gaps afterwards.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/animator.h"
#include "engine/anim/private/loaders.h"
#include "engine/resources/component_registry.h"

#include <algorithm>

namespace engine {

void AnimationSystem::Animate(World& world, float deltaTime) {
    _animating = true;
    // Animators enabled by an event or behaviour during this loop wait for the next frame.
    const size_t count = _animators.size();
    for (size_t i = 0; i < count; ++i) {
        // An earlier animator's step may have removed or disabled this one, so both are checked
        // just before use.
        Animator* animator = _animators[i].Get();
        if (animator == nullptr || !animator->IsActiveAndEnabled()) {
            continue;
        }
        animator->Advance(animator->UsesUnscaledTime() ? world.GetTime().unscaledDeltaTime : deltaTime);
    }
    _animating = false;
    Compact();
}

void AnimationSystem::SceneChanged(World& world) {
    (void)world;
    Compact();
}

void AnimationSystem::Add(Animator& animator) {
    // An animator added twice must not advance twice in a frame.
    for (const Ref<Animator>& entry : _animators) {
        if (entry == &animator) {
            return;
        }
    }
    _animators.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    for (Ref<Animator>& entry : _animators) {
        if (entry == &animator) {
            entry = nullptr; // compacted after the loop, so indices stay valid while animating
        }
    }
    if (!_animating) {
        Compact();
    }
}

int AnimationSystem::AnimatorCount() const {
    return static_cast<int>(
        std::count_if(_animators.begin(), _animators.end(),
                      [](const Ref<Animator>& entry) { return static_cast<bool>(entry); }));
}

void AnimationSystem::Compact() {
    // Erasing closes the gaps but keeps the order of the rest, which is the order animators
    // advance in.
    std::erase_if(_animators, [](const Ref<Animator>& entry) { return !entry; });
}

AnimationSystem& InstallAnimation(World& world) {
    if (AnimationSystem* existing = world.GetSystem<AnimationSystem>()) {
        return *existing;
    }
    return world.AddSystem<AnimationSystem>();
}

void RegisterAnimationComponents() {
    ComponentRegistry::RegisterComponent<Animator>();
    RegisterSkeletonKind();
    RegisterAnimationClipKind();
    RegisterAnimatorControllerKind();
}

} // namespace engine
