#pragma once

#include "engine/core/math.h"

#include <string>
#include <vector>

namespace game {

// Where the player put one on-screen control: its centre's offset from the control's anchor point
// in the safe area, and its width, both in canvas units (1920×1080 reference).
struct TouchLayoutPlacement {
    engine::Vec2 offset{0, 0};
    float size = 0;
};
// Closer than half a canvas unit in place and size: less than a pixel on any phone.
bool SamePlacement(const TouchLayoutPlacement& a, const TouchLayoutPlacement& b);

// The player's layout of the fight's on-screen controls for one screen shape. Controls not listed
// stay where the fight's content puts them; `opacity` fades the joystick and the fight buttons.
struct TouchLayout {
    struct Control {
        std::string name;
        TouchLayoutPlacement placement;
    };
    float opacity = 1;
    std::vector<Control> controls;

    const TouchLayoutPlacement* Find(const std::string& name) const;
    void Set(const std::string& name, const TouchLayoutPlacement& placement);
};

// The opacities a layout can have, as the editor steps them.
constexpr float TouchLayoutMinOpacity = 0.2f;
constexpr float TouchLayoutOpacityStep = 0.1f;

// The screen's shape, rounded to ninths of its height and reduced: "16:9" for 1280×720 or 1920×1080,
// "20:9" for 2400×1080 (and 2340×1080), "2:1" for 2160×1080, "4:3" for 1024×768.
std::string TouchLayoutAspect(int width, int height);
// The plain-store key of the layout for a screen shape: "TouchLayout_" + aspect ("TouchLayout_16:9").
std::string TouchLayoutKey(const std::string& aspect);

// The saved form: {"opacity":0.6,"controls":{"Punch":{"x":-420,"y":260,"size":190},...}}.
std::string TouchLayoutJson(const TouchLayout& layout);

// A saved layout as read back, with a sentence for each part that had to give way to its default.
struct TouchLayoutRead {
    TouchLayout layout;
    std::vector<std::string> faults;
};
// Reads the saved form. Text that is not JSON or not of that shape gives the default layout (one
// fault); an entry without numbers "x", "y" and "size", or a size of zero or less, is left out (its
// control keeps its default place) and an opacity outside 0.2..1 reads as 1, each with one fault.
// Empty text is the default layout without a fault.
TouchLayoutRead ReadTouchLayout(const std::string& text);

} // namespace game
