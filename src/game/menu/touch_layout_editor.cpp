#include "game/menu/touch_layout_editor.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_codes.h"
#include "engine/resources/object_template.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_navigation.h"
#include "engine/ui/ui_system.h"
#include "game/control/touch_layout_setup.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Keys and a controller: a press steps, a key held past the repeat delay keeps going.
constexpr float MoveStep = 20;    // canvas units a press
constexpr float MoveSpeed = 600;  // canvas units a second, held
constexpr float SizeStep = 0.1f;  // of the content size, a press (and the SMALLER / BIGGER buttons)
constexpr float SizeSpeed = 1.0f; // of the content size a second, held
constexpr float RepeatDelay = 0.3f;

// How the stand-ins show: the fight's translucent controls at the layout's opacity, the skill
// places and pause in the colours they have in the fight.
const engine::Color FadingColour{1, 1, 1, 0.32f};
const engine::Color SkillColour{0.86f, 0.3f, 0.24f, 0.8f};
const engine::Color PauseColour{0.28f, 0.28f, 0.33f, 0.95f};

// The arrows as a direction, read by `key` (held, or pressed this frame).
engine::Vec2 Arrows(bool (*key)(int)) {
    namespace KeyCode = engine::KeyCode;
    // Opposite arrows held together cancel to 0, and up is positive y.
    const auto on = [key](int code) { return key(code) ? 1.0f : 0.0f; };
    return engine::Vec2(on(KeyCode::RightArrow) - on(KeyCode::LeftArrow),
                        on(KeyCode::UpArrow) - on(KeyCode::DownArrow));
}

// Relative to the control's default size: a placement of 250 over a content size of 200 reads
// "125%".
std::string SizeText(const TouchLayoutPlacement& placement, const TouchLayoutPlacement& content) {
    return std::to_string(static_cast<int>(std::lround(100 * placement.size / content.size))) + "%";
}

// The handler keeps a Ref and looks the editor up on each click, so a click after the editor is
// gone does nothing. An unset button is skipped.
template <typename Call>
void OnClick(const engine::Ref<engine::Button>& button, TouchLayoutEditor& editor, Call call) {
    if (engine::Button* b = button.Get()) {
        engine::Ref<TouchLayoutEditor> self = &editor;
        b->AddClickHandler([self, call] {
            if (TouchLayoutEditor* e = self.Get()) {
                call(*e);
            }
        });
    }
}

} // namespace

// --- handles ---

void TouchLayoutHandle::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("resize", resize);
}

void TouchLayoutHandle::OnPointerDown(const engine::PointerEventData& data) {
    (void)data;
    // The knob chooses nothing, because it acts on whichever control is already selected.
    if (TouchLayoutEditor* editor = _editor.Get(); editor != nullptr && !resize) {
        editor->Choose(_index);
    }
}

void TouchLayoutHandle::OnDrag(const engine::PointerEventData& data) {
    if (TouchLayoutEditor* editor = _editor.Get()) {
        // The distance is the total since the press, not since the last event; DragTo relies on
        // that.
        editor->DragTo(resize ? editor->Selected() : _index, data.position - data.pressPosition, resize);
    }
}

void TouchLayoutHandle::OnPointerUp(const engine::PointerEventData& data, bool overSelf) {
    (void)data, (void)overSelf;
    // Runs after a plain tap as well, which then saves an unchanged layout.
    if (TouchLayoutEditor* editor = _editor.Get()) {
        editor->EndDrag();
    }
}

// --- the editor ---

void TouchLayoutEditor::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_handles", _handles);
    visitor.Field("_handleTemplate", _handleTemplate);
    visitor.Field("_knob", _knob);
    visitor.Field("_status", _status);
    visitor.Field("_opacityText", _opacityText);
    visitor.Field("_smaller", _smaller);
    visitor.Field("_bigger", _bigger);
    visitor.Field("_fainter", _fainter);
    visitor.Field("_stronger", _stronger);
    visitor.Field("_reset", _reset);
    visitor.Field("_done", _done);
}

void TouchLayoutEditor::Awake() {
    OnClick(_smaller, *this, [](TouchLayoutEditor& e) { e.Resize(-SizeStep); });
    OnClick(_bigger, *this, [](TouchLayoutEditor& e) { e.Resize(SizeStep); });
    OnClick(_fainter, *this, [](TouchLayoutEditor& e) { e.ChangeOpacity(-TouchLayoutOpacityStep); });
    OnClick(_stronger, *this, [](TouchLayoutEditor& e) { e.ChangeOpacity(TouchLayoutOpacityStep); });
    OnClick(_reset, *this, [](TouchLayoutEditor& e) { e.Reset(); });
    OnClick(_done, *this, [](TouchLayoutEditor& e) { e.gameObject().SetActive(false); });
    if (engine::RectTransform* knob = _knob.Get()) {
        if (auto* handle = knob->GetComponent<TouchLayoutHandle>()) {
            handle->_editor = this;
        }
    }
}

void TouchLayoutEditor::OnEnable() {
    Open();
}

void TouchLayoutEditor::OnDisable() {
    // Everything else was saved as it changed; a control still taken is put down where it is.
    if (_keyMode != KeyMode::None) {
        SetKeyMode(KeyMode::None);
        Save();
    }
}

engine::Rect TouchLayoutEditor::Area() const {
    const engine::RectTransform* area = _handles.Get();
    return area != nullptr ? area->ScreenRect() : engine::Screen::SafeArea();
}

// Runs on every enable. Entries and their handles from an earlier opening are reused, while slots,
// frames and placements are read again, because the screen's shape may have changed.
void TouchLayoutEditor::Open() {
    _aspect = CurrentTouchLayoutAspect();
    const std::vector<TouchLayoutSlot*> slots = TouchLayoutSlots(GetWorld());
    const TouchLayout saved = LoadTouchLayout(slots, _aspect, engine::Screen::SafeArea());
    _opacity = saved.opacity;
    _selected = -1;
    const engine::Rect area = Area();
    const engine::Canvas* canvas = _handles ? _handles->GetCanvas() : nullptr;
    const float unitScale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i == _entries.size()) {
            _entries.push_back(Entry{});
        }
        Entry& entry = _entries[i];
        entry.slot = slots[i];
        entry.frame = slots[i]->Frame();
        // Pixels per canvas unit of the editor's own canvas; drags and the knob's correction
        // divide by it.
        entry.frame.unitScale = unitScale;
        entry.content = slots[i]->ContentPlacement(area);
        const TouchLayoutPlacement* placement = saved.Find(slots[i]->name);
        // A slot with no saved placement starts at its default. Both kinds are clamped to the
        // present area before they are shown.
        entry.placement = KeptInside(entry.frame, placement != nullptr ? *placement : entry.content, area);
        // Only an entry without a handle gets one, which also means the click handler is added
        // once per handle and not again at each opening.
        if (!entry.handle && _handleTemplate != nullptr && _handles) {
            entry.handle = engine::Instantiate(*_handleTemplate, &_handles->gameObject());
            if (engine::Button* button =
                    entry.handle ? entry.handle->GetComponent<engine::Button>() : nullptr) {
                engine::Ref<TouchLayoutEditor> self = this;
                const int index = static_cast<int>(i);
                button->AddClickHandler([self, index] {
                    if (TouchLayoutEditor* editor = self.Get()) {
                        editor->Submit(index);
                    }
                });
            }
        }
        if (engine::GameObject* handle = entry.handle.Get()) {
            handle->SetActive(true);
            if (auto* grip = handle->GetComponent<TouchLayoutHandle>()) {
                grip->_editor = this;
                grip->_index = static_cast<int>(i);
            }
        }
    }
    // Surplus handles are hidden before the resize, which drops the references needed to reach
    // them.
    for (size_t i = slots.size(); i < _entries.size(); ++i) {
        if (engine::GameObject* handle = _entries[i].handle.Get()) {
            handle->SetActive(false);
        }
    }
    _entries.resize(std::min(_entries.size(), slots.size()));
    ShowAll();
}

void TouchLayoutEditor::Show(size_t index) {
    const Entry& entry = _entries[index];
    engine::GameObject* handle = entry.handle.Get();
    const TouchLayoutSlot* slot = entry.slot.Get();
    if (handle == nullptr || slot == nullptr) {
        return;
    }
    // A placement's size is a width. The rect keeps its content size and is scaled instead, so
    // label and frame grow with it: a size of 250 on a width of 200 gives 1.25.
    const float factor = entry.placement.size / entry.frame.contentSize.x;
    if (auto* rect = handle->GetComponent<engine::RectTransform>()) {
        rect->SetAnchors(entry.frame.anchor, entry.frame.anchor);
        rect->SetSizeDelta(entry.frame.contentSize);
        rect->SetAnchoredPosition(entry.placement.offset);
        handle->transform().SetLocalScale(engine::Vec3(factor, factor, 1));
    }
    const bool chosen = static_cast<int>(index) == _selected;
    if (auto* image = handle->GetComponent<engine::Image>()) {
        image->SetSprite(slot->sprite);
        engine::Color colour =
            slot->fades ? FadingColour : (slot->name == "Pause" ? PauseColour : SkillColour);
        // Opacity multiplies the base alpha: at 0.5 a fading control goes from 0.32 to 0.16.
        // Controls that don't fade ignore the setting.
        colour.a *= slot->fades ? _opacity : 1.0f;
        image->SetColor(colour);
    }
    if (auto* label = handle->GetComponentInChildren<engine::Text>(true)) {
        label->SetText(slot->label);
        // The label fades less than its picture, so that it stays readable: 0.7 at half opacity,
        // and not below 0.4.
        label->SetAlpha(slot->fades ? 0.4f + 0.6f * _opacity : 1.0f);
    }
    if (engine::Transform* frame = handle->transform().Find("Frame")) {
        frame->gameObject().SetActive(chosen);
    }
    if (chosen) {
        if (engine::RectTransform* knob = _knob.Get()) {
            knob->gameObject().SetActive(true);
            knob->SetAnchors(entry.frame.anchor, entry.frame.anchor);
            // Half the scaled size from the control's offset: 200 by 100 at a factor of 1.25 puts
            // the knob 125 right and 62.5 up.
            knob->SetAnchoredPosition(entry.placement.offset + entry.frame.contentSize * factor * 0.5f);
            // A control in the screen's corner keeps its knob on the screen, just inside the corner.
            const engine::Rect at = knob->ScreenRect();
            const engine::Rect area = Area();
            // Measured in pixels and only past the right and top edges, then turned into canvas
            // units. The lower bound on the divisor prevents a division by zero.
            const engine::Vec2 over = glm::max(at.Max() - area.Max(), engine::Vec2(0, 0));
            knob->SetAnchoredPosition(knob->AnchoredPosition() -
                                      over / std::max(entry.frame.unitScale, 1e-6f));
        }
    }
}

void TouchLayoutEditor::ShowAll() {
    // Show places the knob only for the chosen control, so with no selection it has to be hidden
    // here.
    if (engine::RectTransform* knob = _knob.Get(); knob != nullptr && _selected < 0) {
        knob->gameObject().SetActive(false);
    }
    for (size_t i = 0; i < _entries.size(); ++i) {
        Show(i);
    }
    if (engine::Text* text = _opacityText.Get()) {
        text->SetText(std::to_string(static_cast<int>(std::lround(_opacity * 100))) + "%");
    }
    const Entry* chosen = _selected >= 0 ? &_entries[static_cast<size_t>(_selected)] : nullptr;
    const TouchLayoutSlot* slot = chosen != nullptr ? chosen->slot.Get() : nullptr;
    if (engine::Text* status = _status.Get()) {
        if (slot == nullptr) {
            status->SetText("Drag a control to move it, its corner to size it");
        } else {
            const std::string name = slot->label + " " + SizeText(chosen->placement, chosen->content);
            status->SetText(_keyMode == KeyMode::Move   ? name + ": arrows move it, Enter sizes it"
                            : _keyMode == KeyMode::Size ? name + ": arrows size it, Enter puts it down"
                                                        : name);
        }
    }
    // Sizing needs a selected control, so both buttons are disabled until there is one.
    for (engine::Button* button : {_smaller.Get(), _bigger.Get()}) {
        if (button != nullptr) {
            button->SetInteractable(slot != nullptr);
        }
    }
}

// Lists only the controls that differ from their defaults. One moved back to its default drops out
// of the saved layout and takes the content's placement at the next opening.
TouchLayout TouchLayoutEditor::Edited() const {
    TouchLayout layout;
    layout.opacity = _opacity;
    for (const Entry& entry : _entries) {
        const TouchLayoutSlot* slot = entry.slot.Get();
        if (slot != nullptr && !SamePlacement(entry.placement, entry.content)) {
            layout.controls.push_back(TouchLayout::Control{slot->name, entry.placement});
        }
    }
    return layout;
}

void TouchLayoutEditor::Save() {
    SaveTouchLayout(Edited(), _aspect);
}

void TouchLayoutEditor::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(_entries.size())) {
        return;
    }
    // Choosing another control puts down the one the keys hold, which gives the other buttons
    // their navigation back.
    if (index != _selected) {
        SetKeyMode(KeyMode::None);
    }
    _selected = index;
    // The drag's starting point: DragTo adds the distance since the press to this, not to the
    // current placement.
    _dragStart = _entries[static_cast<size_t>(index)].placement;
    ShowAll();
}

// Each call computes the placement anew from _dragStart, so clamping doesn't build up: a finger
// that overshoots the edge and comes back finds the control under it again. The knob passes -1
// when nothing is selected, which the range check drops.
void TouchLayoutEditor::DragTo(int index, const engine::Vec2& sincePress, bool resize) {
    if (index < 0 || index >= static_cast<int>(_entries.size())) {
        return;
    }
    Entry& entry = _entries[static_cast<size_t>(index)];
    // Has to come before _dragStart is read below, since Choose sets it for the new control.
    if (index != _selected) {
        Choose(index);
    }
    // Pixels to canvas units: 100 pixels at a scale of 2 move the control by 50.
    const engine::Vec2 units = sincePress / std::max(entry.frame.unitScale, 1e-6f);
    TouchLayoutPlacement moved = _dragStart;
    if (resize) {
        // The knob sits on the top-right corner: out and up is larger.
        moved.size += units.x + units.y;
    } else {
        moved.offset += units;
    }
    entry.placement = KeptInside(entry.frame, moved, Area());
    ShowAll();
}

void TouchLayoutEditor::EndDrag() {
    if (_selected >= 0) {
        // The knob's next drag doesn't go through Choose, so the finished placement becomes its
        // starting point here.
        _dragStart = _entries[static_cast<size_t>(_selected)].placement;
    }
    Save();
}

void TouchLayoutEditor::Resize(float step) {
    if (_selected < 0) {
        return;
    }
    Entry& entry = _entries[static_cast<size_t>(_selected)];
    TouchLayoutPlacement sized = entry.placement;
    // A step is a share of the default size, not the current one: with a default of 200, 0.1 is 20
    // units at any size, so a step up undoes a step down unless the clamp cut one short.
    sized.size += step * entry.content.size;
    entry.placement = KeptInside(entry.frame, sized, Area());
    _dragStart = entry.placement;
    ShowAll();
    Save();
}

void TouchLayoutEditor::ChangeOpacity(float step) {
    // In tenths, so that steps down and back up meet the same values.
    const float tenths = std::round((_opacity + step) * 10) / 10;
    // The lower limit keeps the controls from being faded out further than TouchLayoutMinOpacity.
    _opacity = std::clamp(tenths, TouchLayoutMinOpacity, 1.0f);
    ShowAll();
    Save();
}

void TouchLayoutEditor::Reset() {
    // Key mode ends before the selection is cleared, because Update uses _selected as an index
    // whenever a control is taken.
    SetKeyMode(KeyMode::None);
    for (Entry& entry : _entries) {
        entry.placement = entry.content;
    }
    _opacity = 1;
    _selected = -1;
    ShowAll();
    Save();
}

void TouchLayoutEditor::Submit(int index) {
    // SetKeyMode makes the taken control the cancel button, so Escape arrives as a click too. The
    // keys are read here to tell it from Enter.
    const bool back = engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
                      engine::Input::GetKeyDown(engine::UiNavigation::CancelPadKey);
    if (back || (_keyMode == KeyMode::Size && index == _selected)) {
        SetKeyMode(KeyMode::None);
        ShowAll();
        Save();
        return;
    }
    if (_keyMode == KeyMode::None || index != _selected) {
        // Choose goes first, since SetKeyMode finds the taken control's button through _selected.
        Choose(index);
        SetKeyMode(KeyMode::Move);
    } else {
        SetKeyMode(KeyMode::Size);
    }
    ShowAll();
}

void TouchLayoutEditor::SetKeyMode(KeyMode mode) {
    const bool wasTaken = _keyMode != KeyMode::None;
    _keyMode = mode;
    // An arrow still held when the mode changes has to wait out the repeat delay again.
    _heldFor = 0;
    // Going from Move to Size swaps no button flags. Without this return the already changed flags
    // would be saved as if they were the originals.
    if (wasTaken == (mode != KeyMode::None)) {
        return;
    }
    if (wasTaken) {
        for (const SavedButton& saved : _keyModeButtons) {
            if (engine::Button* button = saved.button.Get()) {
                button->SetNavigable(saved.navigable);
                button->SetCancel(saved.cancel);
            }
        }
        _keyModeButtons.clear();
        return;
    }
    // While a control is taken the arrows are its own: nothing else takes the focus, and Escape (B)
    // presses the taken control, which puts it down.
    engine::Button* taken = nullptr;
    if (const engine::GameObject* handle = _entries[static_cast<size_t>(_selected)].handle.Get()) {
        taken = handle->GetComponent<engine::Button>();
    }
    std::vector<engine::Button*> buttons;
    gameObject().GetComponentsInChildren(buttons, true);
    for (engine::Button* button : buttons) {
        // Both flags are recorded before they are overwritten, so that putting the control down
        // can restore each button as it was.
        _keyModeButtons.push_back(SavedButton{button, button->Navigable(), button->IsCancel()});
        button->SetNavigable(button == taken);
        button->SetCancel(button == taken);
    }
}

void TouchLayoutEditor::Update() {
    // Past this point _selected is a valid index: Submit chooses a control before taking it, and
    // Reset and OnDisable leave key mode before the selection is cleared.
    if (_keyMode == KeyMode::None) {
        return;
    }
    // A finger on the screen, or the focus gone elsewhere, puts the taken control down.
    const engine::UiSystem* ui = GetWorld().GetSystem<engine::UiSystem>();
    const engine::GameObject* handle = _entries[static_cast<size_t>(_selected)].handle.Get();
    if (ui == nullptr || handle == nullptr ||
        ui->Navigation().Focused() != handle->GetComponent<engine::Button>()) {
        SetKeyMode(KeyMode::None);
        ShowAll();
        Save();
        return;
    }
    // Unscaled time keeps the arrows working while the game's time is slowed or stopped.
    KeyStep(engine::Time::UnscaledDeltaTime());
}

// Presses and holding are both counted in steps, each worth one key press. Held arrows in Move
// give 600 / 20 = 30 steps a second, so a frame of 0.02 s adds 0.6 steps, or 12 units. In Size it
// is 10 steps a second.
void TouchLayoutEditor::KeyStep(float seconds) {
    Entry& entry = _entries[static_cast<size_t>(_selected)];
    const engine::Vec2 pressed = Arrows(&engine::Input::GetKeyDown);
    const engine::Vec2 held = Arrows(&engine::Input::GetKey);
    // Grows while the arrows give a direction and drops to 0 when they don't, so a short tap moves
    // by its one step alone.
    _heldFor = held == engine::Vec2(0, 0) ? 0 : _heldFor + seconds;
    const engine::Vec2 steps =
        pressed + (_heldFor > RepeatDelay ? held * seconds : engine::Vec2(0, 0)) *
                      (_keyMode == KeyMode::Move ? MoveSpeed / MoveStep : SizeSpeed / SizeStep);
    if (steps == engine::Vec2(0, 0)) {
        return;
    }
    TouchLayoutPlacement changed = entry.placement;
    if (_keyMode == KeyMode::Move) {
        changed.offset += steps * MoveStep;
    } else {
        // Both axes add up: up and right together size twice as fast, while up with left cancels
        // out.
        changed.size += (steps.x + steps.y) * SizeStep * entry.content.size;
    }
    entry.placement = KeptInside(entry.frame, changed, Area());
    // Keeps a later knob drag starting from where the keys left the control. Nothing is saved
    // here; putting the control down does that, so holding a key doesn't write the layout every
    // frame.
    _dragStart = entry.placement;
    ShowAll();
}

} // namespace game
