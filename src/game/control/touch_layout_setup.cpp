/*
 * Loads, checks and saves the player's layout of the on-screen controls per screen shape, and
 * applies it to the scene. Reload keeps the checked layout in `_layout` and places the controls;
 * LateUpdate repeats that when the screen size changes, and only places them again when the area
 * alone changes. SaveTouchLayout writes to the store without touching a live TouchLayoutSetup,
 * which shows the change after its next Reload.
 */
#include "game/control/touch_layout_setup.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/screen.h"
#include "engine/ui/touch_controls_visibility.h"
#include "engine/ui/ui_system.h"
#include "game/control/touch_layout_slot.h"

namespace game {
namespace {

engine::Rect LayoutArea(const engine::World& world) {
    const engine::UiSystem* ui = world.GetSystem<engine::UiSystem>();
    // A world without a UI system falls back to the screen's own safe area.
    return ui != nullptr ? ui->SafeArea() : engine::Screen::SafeArea();
}

} // namespace

std::string CurrentTouchLayoutAspect() {
    return TouchLayoutAspect(engine::Screen::Width(), engine::Screen::Height());
}

std::vector<TouchLayoutSlot*> TouchLayoutSlots(const engine::World& world) {
    std::vector<TouchLayoutSlot*> slots;
    for (TouchLayoutSlot* slot : world.FindObjectsOfType<TouchLayoutSlot>(true)) {
        bool named = false;
        for (const TouchLayoutSlot* kept : slots) {
            named = named || kept->name == slot->name;
        }
        if (!named && !slot->name.empty()) {
            slots.push_back(slot);
        }
    }
    return slots;
}

TouchLayout LoadTouchLayout(const std::vector<TouchLayoutSlot*>& slots, const std::string& aspect,
                            const engine::Rect& screen) {
    const std::string key = TouchLayoutKey(aspect);
    TouchLayoutRead read = ReadTouchLayout(engine::PlayerPrefs::GetString(key));
    for (const std::string& fault : read.faults) {
        engine::Log::Line(key + ": " + fault);
    }
    TouchLayout checked;
    checked.opacity = read.layout.opacity;
    for (const TouchLayout::Control& control : read.layout.controls) {
        const TouchLayoutSlot* slot = nullptr;
        for (const TouchLayoutSlot* candidate : slots) {
            // The last match wins, which makes no difference for a list from TouchLayoutSlots,
            // where names are unique.
            slot = candidate->name == control.name ? candidate : slot;
        }
        // The null test comes first, so Frame() is asked only of a slot that was found.
        const std::string fault =
            slot == nullptr ? "names no control" : PlacementFault(slot->Frame(), control.placement, screen);
        if (fault.empty()) {
            checked.controls.push_back(control);
        } else {
            engine::Log::Line(key + ": " + control.name + " " + fault + "; it keeps its default place");
        }
    }
    return checked;
}

void SaveTouchLayout(const TouchLayout& layout, const std::string& aspect) {
    const std::string key = TouchLayoutKey(aspect);
    // Opacity alone is worth saving: no moved controls at 0.5 is stored, while at 1 the key is
    // deleted.
    if (layout.controls.empty() && layout.opacity >= 1) {
        engine::PlayerPrefs::DeleteKey(key);
    } else {
        engine::PlayerPrefs::SetString(key, TouchLayoutJson(layout));
    }
}

void TouchLayoutSetup::OnEnable() {
    Reload();
}

void TouchLayoutSetup::Reload() {
    _screenSize = {engine::Screen::Width(), engine::Screen::Height()};
    // Entries are checked against the screen's safe area but placed in the UI's, so the UI's
    // current area does not decide which ones are accepted.
    _layout =
        LoadTouchLayout(TouchLayoutSlots(GetWorld()), CurrentTouchLayoutAspect(), engine::Screen::SafeArea());
    if (auto* visibility = GetComponent<engine::TouchControlsVisibility>()) {
        visibility->opacity = _layout.opacity;
    }
    Place(LayoutArea(GetWorld()));
}

void TouchLayoutSetup::LateUpdate() {
    // A new window size may be a new screen shape with a layout of its own.
    if (_screenSize != std::pair{engine::Screen::Width(), engine::Screen::Height()}) {
        Reload();
    } else if (const engine::Rect area = LayoutArea(GetWorld()); !(area == _placedIn)) {
        Place(area);
    }
}

void TouchLayoutSetup::Place(const engine::Rect& area) {
    _placedIn = area;
    // Covers every slot, not one per name, so slots sharing a name get the same placement.
    for (TouchLayoutSlot* slot : GetWorld().FindObjectsOfType<TouchLayoutSlot>(true)) {
        if (const TouchLayoutPlacement* placement = _layout.Find(slot->name)) {
            slot->Place(*placement, area);
        } else {
            // Needed after a layout change: a control placed by the previous layout may have no
            // entry in this one.
            slot->Restore();
        }
    }
}

} // namespace game
