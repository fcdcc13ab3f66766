#include "game/menu/graphics_setting.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/effects/sound_player.h"
#include "game/menu/menu_shared.h"

namespace game {

GraphicsQuality SavedGraphicsQuality() {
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

void GraphicsSetting::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("texts", texts);
}

void GraphicsSetting::Awake() {
    _text = gameObject().GetComponentInChildren<engine::Text>(true);
    _ind = static_cast<int>(SavedGraphicsQuality());
    Show();
    if (engine::Button* button = GetComponent<engine::Button>()) {
        engine::Ref<GraphicsSetting> bound = this;
        button->AddClickHandler([bound] {
            if (GraphicsSetting* setting = bound.Get()) {
                setting->OnClickEvent();
            }
        });
    }
}

void GraphicsSetting::OnClickEvent() {
    engine::Ref<GraphicsSetting> self = this;
    menu_shared::Interstitial(PositionAds::menu_settings, [self] {
        GraphicsSetting* setting = self.Get();
        if (setting == nullptr) {
            return;
        }
        setting->_ind = (setting->_ind + 1) % GraphicsQualityCount;
        engine::PlayerPrefs::SetInt(GraphicsKey, setting->_ind);
        setting->Show();
        // Headless runs have no renderer and always draw at full resolution.
        if (auto* render = setting->GetWorld().GetSystem<engine::RenderSystem>()) {
            ApplyGraphicsQuality(*render, static_cast<GraphicsQuality>(setting->_ind));
        }
        if (MakeNoise* noise = setting->GetWorld().FindObjectOfType<MakeNoise>()) {
            noise->PlaySFX("CharSelect");
        }
    });
}

void GraphicsSetting::Show() {
    engine::Text* text = _text.Get();
    if (text != nullptr && static_cast<size_t>(_ind) < texts.size()) {
        text->SetText(texts[static_cast<size_t>(_ind)]);
    }
}

} // namespace game
