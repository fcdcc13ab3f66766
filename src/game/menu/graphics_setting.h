#pragma once

#include "game/menu/settings_toggles.h"

#include <string>

namespace engine {
class RenderSystem;
} // namespace engine

namespace game {

// How finely the fight's 3D scene is drawn, saved in the plain store under "Graphics": Auto (0, the
// default) follows the frame time to hold 60 frames a second, High (1) draws at the screen's full
// resolution, Low (2) at a fixed lower one. The HUD and texts are always drawn at full resolution.
enum class GraphicsQuality { Auto = 0, High = 1, Low = 2 };
constexpr int GraphicsQualityCount = 3;

inline const std::string GraphicsKey = "Graphics";
// The scene's share of the screen's resolution at Low.
constexpr float LowRenderScale = 0.6f;

// The saved choice; a value no choice has reads as Auto.
GraphicsQuality SavedGraphicsQuality();
void ApplyGraphicsQuality(engine::RenderSystem& render, GraphicsQuality quality);

// The settings button that steps through Auto, High and Low, saves the choice and applies it at once
// to the window's renderer; `texts` holds the labels in GraphicsQuality's order.
class GraphicsSetting : public ChoiceSetting {
    KA_COMPONENT(GraphicsSetting)
protected:
    int ChoiceCount() const override { return GraphicsQualityCount; }
    int SavedChoice() const override;
    void Save(int choice) override;
    void Applied() override;
};

} // namespace game
