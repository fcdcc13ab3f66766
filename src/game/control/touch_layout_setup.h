#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect.h"
#include "game/data/touch_layout.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class World;
}

namespace game {

class TouchLayoutSlot;

// The shape of the screen now ("16:9"), which picks the saved layout.
std::string CurrentTouchLayoutAspect();
// The slots of the scene, active or not, one per name (the first of each) in scene order.
std::vector<TouchLayoutSlot*> TouchLayoutSlots(const engine::World& world);
// The saved layout for `aspect`, checked against `slots` on `screen` (the screen's safe area, screen
// pixels): a text that is no layout, an entry outside the screen, of a size the layout cannot have
// or naming no control, and a bad opacity, each give way to the default with one log line.
TouchLayout LoadTouchLayout(const std::vector<TouchLayoutSlot*>& slots, const std::string& aspect,
                            const engine::Rect& screen);
// Saves `layout` for `aspect`; a layout that changes nothing removes the saved one.
void SaveTouchLayout(const TouchLayout& layout, const std::string& aspect);

// On the fight's on-screen controls: puts every control of the scene where the player's layout for
// this screen shape has it and fades the controls to its opacity. The controls follow the UI's safe
// area (a banner shown or hidden) and a new screen shape picks its own layout.
class TouchLayoutSetup : public engine::Behaviour {
    KA_COMPONENT(TouchLayoutSetup)
public:
    void OnEnable() override;
    void LateUpdate() override;
    // Reads the saved layout again and lays the controls out.
    void Reload();
    const TouchLayout& Layout() const { return _layout; }

private:
    void Place(const engine::Rect& area);

    TouchLayout _layout;
    std::pair<int, int> _screenSize{0, 0};
    engine::Rect _placedIn;
};

} // namespace game
