#pragma once

#include "engine/core/object.h"
#include "engine/core/world.h"

#include <vector>

namespace engine {

class Animator;

// Advances every enabled, started animator in the Animate phase, in the order they were enabled.
// Animators enabled during the phase join in the next frame.
class AnimationSystem : public EngineSystem {
public:
    void Animate(World& world, float deltaTime) override;
    void SceneChanged(World& world) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    int AnimatorCount() const;

private:
    void Compact();
    std::vector<Ref<Animator>> _animators;
    bool _animating = false;
};

// Adds the AnimationSystem to the world (once) and returns it.
AnimationSystem& InstallAnimation(World& world);
// Registers the Animator component and the "Skeleton", "AnimationClip" and "AnimatorController" kinds.
void RegisterAnimationComponents();

} // namespace engine
