#include "engine/resources/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"

namespace engine {

void RegisterUiComponents() {
    ComponentRegistry::RegisterComponent<RectTransform>();
    ComponentRegistry::RegisterComponent<Canvas>();
    ComponentRegistry::RegisterComponent<CanvasGroup>();
    ComponentRegistry::RegisterComponent<Image>();
    ComponentRegistry::RegisterComponent<Text>();
    ComponentRegistry::RegisterComponent<Button>();
    ComponentRegistry::RegisterComponent<TouchJoystick>();
    ComponentRegistry::RegisterComponent<TouchButton>();
}

} // namespace engine
