/*
 * Keeps the UI system's cover list in step with whether this component is enabled; in a world
 * without a UI system, the calls do nothing.
 */
#include "engine/ui/screen_cover.h"

#include "engine/ui/ui_system.h"

namespace engine {

void ScreenCover::OnEnable() {
    if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) {
        ui->RegisterCover(*this);
    }
}

void ScreenCover::OnDisable() {
    if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) {
        ui->UnregisterCover(*this);
    }
}

void ScreenCover::OnDestroy() {
    if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) {
        ui->UnregisterCover(*this);
    }
}

} // namespace engine
