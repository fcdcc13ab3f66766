#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect.h"
#include "game/data/touch_layout.h"

#include <string>

namespace engine {
class RectTransform;
}

namespace game {

// How a control sits in a layout: its anchor point (0..1 of the safe area each way), its size as
// the content lays it out (canvas units) and the screen pixels per canvas unit.
struct TouchLayoutFrame {
    engine::Vec2 anchor{0, 0};
    engine::Vec2 contentSize{1, 1};
    float unitScale = 1;
};

// The sizes a control can take, as parts of its content size: smaller would be hard to hit,
// larger would crowd the fight.
constexpr float TouchLayoutMinScale = 0.6f;
constexpr float TouchLayoutMaxScale = 2.0f;

// The control's rectangle on screen at `placement` in `area` (screen pixels).
engine::Rect PlacedRect(const TouchLayoutFrame& frame, const TouchLayoutPlacement& placement,
                        const engine::Rect& area);
// `placement` with its size within the limits and moved the least so that it lies inside `area`.
TouchLayoutPlacement KeptInside(const TouchLayoutFrame& frame, TouchLayoutPlacement placement,
                                const engine::Rect& area);
// Why a saved placement cannot be used on `screen` (empty when it can): outside the screen, or of a
// size the layout cannot have.
std::string PlacementFault(const TouchLayoutFrame& frame, const TouchLayoutPlacement& placement,
                           const engine::Rect& screen);

// One control of the fight's on-screen layout: the joystick (both kinds carry the same name), a fight
// button, a skill place, pause. The player's touch layout moves and scales it; where the content
// puts it is its default. Controls elsewhere (the skill buttons at their places) follow their place.
class TouchLayoutSlot : public engine::Behaviour {
    KA_COMPONENT(TouchLayoutSlot)
public:
    // Content: "name" (the layout's name for it), "label" (shown in the layout editor), "shape" (the
    // rectangle that shows its size, its own when unset), "sprite" (its outline in the editor),
    // "fades" (whether the layout's opacity applies to it).
    void Fields(engine::FieldVisitor& visitor) override;

    TouchLayoutFrame Frame() const;
    // Where the content puts it in `area` (screen pixels).
    TouchLayoutPlacement ContentPlacement(const engine::Rect& area) const;
    // Moves and scales it to `placement` in `area`, kept inside the area.
    void Place(const TouchLayoutPlacement& placement, const engine::Rect& area);
    // Back where the content put it.
    void Restore();

    std::string name;
    std::string label;
    engine::Ref<engine::RectTransform> shape;
    std::string sprite = "Circle";
    bool fades = true;

private:
    engine::RectTransform* OwnRect() const;
    // Taken before the first change, whenever that comes (the slot may never have been awake).
    void Capture() const;

    mutable bool _captured = false;
    mutable engine::Vec2 _contentPosition{0, 0};
    mutable engine::Vec3 _contentScale{1, 1, 1};
};

} // namespace game
