/*
 * Walks objects and hands their drawables to a sink, either over the world's flat list or down one
 * object's tree.
 */
#include "engine/graphics/scene_drawable.h"

#include "engine/core/world.h"

namespace engine {

void SubmitScene(const World& world, SceneSink& sink) {
    for (const GameObject* object : world.AllObjects()) {
        // The flat list has no parent context, so the check must cover inactive ancestors too.
        if (!object->ActiveInHierarchy() || object->IsDestroyed()) {
            continue;
        }
        for (const auto& component : object->Components()) {
            if (!component->IsActiveAndEnabled()) {
                continue;
            }
            if (const auto* drawable = dynamic_cast<const SceneDrawable*>(component.get())) {
                drawable->Submit(sink);
            }
        }
    }
}

void SubmitTree(const GameObject& root, SceneSink& sink) {
    // Returning here skips the whole subtree, which makes ActiveSelf enough below the root; the
    // root's own ancestors are not consulted.
    if (!root.ActiveSelf() || root.IsDestroyed()) {
        return;
    }
    for (const auto& component : root.Components()) {
        if (const auto* drawable = dynamic_cast<const SceneDrawable*>(component.get());
            drawable != nullptr && drawable->Enabled()) {
            drawable->Submit(sink);
        }
    }
    for (const Transform* child : root.transform().Children()) {
        SubmitTree(child->gameObject(), sink);
    }
}

} // namespace engine
