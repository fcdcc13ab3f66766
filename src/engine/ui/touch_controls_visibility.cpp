#include "engine/ui/touch_controls_visibility.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"

namespace engine {

void TouchControlsVisibility::Fields(FieldVisitor& visitor) {
    visitor.Field("alwaysShown", alwaysShown);
}

void TouchControlsVisibility::Update() {
    const UiSystem* ui = GetWorld().GetSystem<UiSystem>();
    const InputSystem* input = GetWorld().GetSystem<InputSystem>();
    if (ui != nullptr && ui->HeldPointerCount() > 0) {
        _hidden = false;
    } else if (input != nullptr && input->State().AnyDeviceKeyDown()) {
        // The on-screen buttons press keys too, but only while a pointer holds them (handled above).
        _hidden = true;
    }
    if (alwaysShown) {
        _hidden = false;
    }
    if (CanvasGroup* group = GetComponent<CanvasGroup>()) {
        group->SetAlpha(_hidden ? 0.0f : opacity);
    }
}

} // namespace engine
