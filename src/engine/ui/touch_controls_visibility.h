#pragma once

#include "engine/core/component.h"

namespace engine {

// On the on-screen controls' canvas (next to a CanvasGroup): hides the controls once a keyboard or
// controller is used and brings them back at the first touch or mouse press. Hidden controls still
// take touches, so a thumb on them shows them again at once. `alwaysShown` keeps them in view (a
// touch-only device, or the player's setting). Shown, the group's alpha is `opacity`.
class TouchControlsVisibility : public Behaviour {
    KA_COMPONENT(TouchControlsVisibility)
public:
    void Fields(FieldVisitor& visitor) override;
    void Update() override;
    bool Hidden() const { return _hidden; }

    bool alwaysShown = false;
    // The alpha of the shown controls (the player's layout can fade them), 0..1.
    float opacity = 1;

private:
    bool _hidden = false;
};

} // namespace engine
