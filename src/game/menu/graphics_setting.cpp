/*
 * Turns the stored choice into a render scale for the 3D scene. Saving writes only the number;
 * applying works from the button's current choice, not from the store, so neither step needs the
 * other to have run.
 */
#include "game/menu/graphics_setting.h"

#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/render_system.h"

namespace game {

GraphicsQuality SavedGraphicsQuality() {
    // Both ends are checked before the cast, since a stored number may lie outside the enum: 2
    // passes as Low, while 3 or -1 reads as Auto.
    const int saved = engine::PlayerPrefs::GetInt(GraphicsKey, static_cast<int>(GraphicsQuality::Auto));
    return saved >= 0 && saved < GraphicsQualityCount ? static_cast<GraphicsQuality>(saved)
                                                      : GraphicsQuality::Auto;
}

void ApplyGraphicsQuality(engine::RenderSystem& render, GraphicsQuality quality) {
    switch (quality) {
    case GraphicsQuality::Auto:
        render.SetAutoRenderScale();
        return;
    case GraphicsQuality::High:
        render.SetFixedRenderScale(1);
        return;
    case GraphicsQuality::Low:
        render.SetFixedRenderScale(LowRenderScale);
        return;
    }
}

int GraphicsSetting::SavedChoice() const {
    return static_cast<int>(SavedGraphicsQuality());
}

void GraphicsSetting::Save(int choice) {
    engine::PlayerPrefs::SetInt(GraphicsKey, choice);
}

void GraphicsSetting::Applied() {
    // Headless runs have no renderer and always draw at full resolution.
    if (auto* render = GetWorld().GetSystem<engine::RenderSystem>()) {
        ApplyGraphicsQuality(*render, static_cast<GraphicsQuality>(_ind));
    }
}

} // namespace game
