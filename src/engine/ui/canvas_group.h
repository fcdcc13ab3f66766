#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

// Fades and locks a whole UI subtree: its alpha multiplies every graphic below, and a group that is
// not interactable (or does not block raycasts) keeps pointers away from everything below it.
class CanvasGroup : public Behaviour {
    KA_COMPONENT(CanvasGroup)
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    // Product of the alphas of every enabled group on `object` and above it.
    static float EffectiveAlpha(const GameObject& object);
    // False when a group on `object` or above it is not interactable or does not block raycasts.
    static bool AllowsPointers(const GameObject& object);

    // Content: "alpha", "interactable", "blocksRaycasts".
    void Fields(FieldVisitor& visitor) override;

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

} // namespace engine
