/*
 * Answers how faded an object is and whether pointers may reach it by walking from the object up
 * to its root at each query. Nothing is cached, so a changed group or parent counts at the next
 * call.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    _alpha = Clamp01(alpha);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        // A disabled group is skipped, not a barrier: enabled groups beyond it still count. Two at
        // 0.5 give 0.25.
        if (group != nullptr && group->Enabled()) {
            alpha *= group->_alpha;
        }
    }
    return alpha;
}

bool CanvasGroup::AllowsPointers(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        if (group != nullptr && group->Enabled() && (!group->_interactable || !group->_blocksRaycasts)) {
            return false;
        }
    }
    return true;
}

void CanvasGroup::Fields(FieldVisitor& visitor) {
    visitor.Field("alpha", _alpha);
    visitor.Field("interactable", _interactable);
    visitor.Field("blocksRaycasts", _blocksRaycasts);
    // Reading fills the field directly, bypassing the clamp in SetAlpha.
    if (visitor.IsReading()) {
        _alpha = Clamp01(_alpha);
    }
}

} // namespace engine
