/*
 * Registers the UI component types with the component registry, and gives images and texts
 * animatable colour channels. RegisterUiComponents runs both steps; the template builds one getter
 * and setter pair per channel and files it under the type's name and a property such as "color.a".
 */
#include "engine/anim/animated_property.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_cover.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/touch_controls_visibility.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Clips animate the colour channels of images and texts ("color.r" ... "color.a"), which is how
// the HUD's hit texts pop and fade.
template <typename G> void RegisterColourChannels() {
    using Channel = float Color::*;
    // Pointers to members let the same two lambdas serve all four channels.
    const std::pair<const char*, Channel> channels[] = {
        {"color.r", &Color::r}, {"color.g", &Color::g}, {"color.b", &Color::b}, {"color.a", &Color::a}};
    for (const auto& entry : channels) {
        const char* property = entry.first;
        const Channel channel = entry.second;
        // `channel` is captured by value, so the accessors do not depend on the loop's locals.
        // Their casts are unchecked and need a component that really is a G.
        AnimatedProperties::Register(
            G::TypeName, property,
            {[channel](Component& c) { return static_cast<G&>(c).GetColor().*channel; },
             [channel](Component& c, float value) {
                 auto& graphic = static_cast<G&>(c);
                 // The whole colour is read and set back, so writing 0.5 to "color.a" leaves red,
                 // green and blue alone.
                 Color color = graphic.GetColor();
                 color.*channel = value;
                 graphic.SetColor(color);
             }});
    }
}

} // namespace

void RegisterUiComponents() {
    RegisterColourChannels<Image>();
    RegisterColourChannels<Text>();
    ComponentRegistry::RegisterComponent<RectTransform>();
    ComponentRegistry::RegisterComponent<Canvas>();
    ComponentRegistry::RegisterComponent<CanvasGroup>();
    ComponentRegistry::RegisterComponent<Image>();
    ComponentRegistry::RegisterComponent<Text>();
    ComponentRegistry::RegisterComponent<Button>();
    ComponentRegistry::RegisterComponent<TouchJoystick>();
    ComponentRegistry::RegisterComponent<TouchButton>();
    ComponentRegistry::RegisterComponent<ScreenCover>();
    ComponentRegistry::RegisterComponent<TouchControlsVisibility>();
}

} // namespace engine
