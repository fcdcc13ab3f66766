/*
 * Lets the player rebind each action's key and controller button from a panel opened out of the
 * settings. Awake wires the fixed buttons, and the first Open builds one row per action with a
 * cell for each device. A click on a cell starts an input capture through Wait; Update polls for
 * the captured press and hands it to Take, which binds it, saves it and reports any exchange. Show
 * repaints the cells from the bindings and from the three marks for the waiting, swapped and
 * changed entry. Whatever ends a wait goes through CancelWait, so the capture ends with it.
 */
#include "game/menu/controls_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/control/input_binding_store.h"
#include "game/menu/menu_shared.h"
#include "game/menu/skill_widgets.h"

namespace game {

namespace {

using engine::InputAction;
using engine::InputDevice;
using engine::PadButton;
namespace widgets = skill_widgets;

// Two columns of rows: the walks and the four blows on the left, the rest on the right.
constexpr int RowsPerColumn = 8;
// LabelX, KeyX and PadX are offsets added to these: the left column's keys are at -400 + 50 =
// -350, the right column's pad cells at 410 + 265 = 675.
constexpr float ColumnX[2] = {-400, 410};
constexpr float FirstRowY = 280, RowStep = 86, HeaderY = 360;
constexpr float LabelX = -230, KeyX = 50, PadX = 265;
constexpr engine::Vec2 LabelSize{300, 76}, KeySize{190, 72}, PadSize{210, 72};

constexpr engine::Color CellColour{0.28f, 0.28f, 0.33f, 0.95f};
constexpr engine::Color WaitingColour{0.2f, 0.45f, 0.85f, 1};
constexpr engine::Color ChangedColour{0.2f, 0.6f, 0.3f, 1};
constexpr engine::Color SwappedColour{0.85f, 0.55f, 0.1f, 1};

const char* DeviceWord(InputDevice device) {
    return device == InputDevice::Keyboard ? "key" : "button";
}

std::string ActionText(InputAction action) {
    return std::string(engine::ActionLabel(action));
}

} // namespace

void ControlsPanel::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_panel", _panel);
    visitor.Field("_openButton", _openButton);
    visitor.Field("_settingsPanel", _settingsPanel);
}

// Null when the world has no input system. It is asked for at each use and not stored.
engine::InputBindings* ControlsPanel::Bindings() const {
    auto* input = GetWorld().GetSystem<engine::InputSystem>();
    return input != nullptr ? &input->Bindings() : nullptr;
}

// Looks up a piece of the panel by its path below `_panel`. Null when the panel or the piece is
// missing, so callers check and go without it.
engine::GameObject* ControlsPanel::Part(const char* path) const {
    engine::GameObject* panel = _panel.Get();
    engine::Transform* found = panel != nullptr ? panel->transform().Find(path) : nullptr;
    return found != nullptr ? &found->gameObject() : nullptr;
}

void ControlsPanel::Awake() {
    menu_shared::SetActive(_panel, false);
    // The click handlers keep this checked reference, so a click that comes after the panel is
    // gone does nothing.
    engine::Ref<ControlsPanel> self = this;
    const auto wire = [&](engine::Button* button, void (ControlsPanel::*call)()) {
        if (button != nullptr) {
            button->AddClickHandler([self, call] {
                if (ControlsPanel* panel = self.Get()) {
                    (panel->*call)();
                }
            });
        }
    };
    wire(_openButton.Get(), &ControlsPanel::Open);
    const auto button = [&](const char* path) {
        engine::GameObject* part = Part(path);
        return part != nullptr ? part->GetComponent<engine::Button>() : nullptr;
    };
    wire(button("Box/Back"), &ControlsPanel::Close);
    wire(button("Box/Reset"), &ControlsPanel::ResetToDefaults);
    // The waiting overlay is itself the button: a click on it gives up the wait.
    wire(button("Waiting"), &ControlsPanel::CancelWait);
}

void ControlsPanel::BuildRows() {
    engine::GameObject* rows = Part("Box/Rows");
    // The rows are made once and kept for later visits. If the container is missing, `_built`
    // stays false, Show leaves at once and the next Open tries again.
    if (rows == nullptr || _built) {
        return;
    }
    _built = true;
    engine::World& world = GetWorld();
    for (int column = 0; column < 2; ++column) {
        const float x = ColumnX[column];
        widgets::Label(world, rows, "KeyHeader" + std::to_string(column), engine::Vec2(x + KeyX, HeaderY),
                       engine::Vec2(KeySize.x, 50), 30, "KEY");
        widgets::Label(world, rows, "PadHeader" + std::to_string(column), engine::Vec2(x + PadX, HeaderY),
                       engine::Vec2(PadSize.x + 40, 50), 30, "CONTROLLER");
    }
    engine::Ref<ControlsPanel> self = this;
    for (int i = 0; i < engine::InputActionCount; ++i) {
        const auto action = static_cast<InputAction>(i);
        // Actions 0 to 7 fill the left column and 8 to 15 the right. Action 10 is in column 1, row
        // 2, at y 280 - 2 * 86 = 108. ColumnX has two entries, so more than 16 actions would read
        // past its end.
        const float x = ColumnX[i / RowsPerColumn];
        const float y = FirstRowY - RowStep * static_cast<float>(i % RowsPerColumn);
        engine::GameObject* row = world.CreateGameObject(std::string(engine::ActionId(action)), rows);
        row->AddComponent<engine::RectTransform>();
        engine::Text* label = widgets::Label(world, row, "Label", engine::Vec2(x + LabelX, y), LabelSize, 36,
                                             ActionText(action));
        label->SetAlignment(engine::TextAnchor::MiddleLeft);
        for (const InputDevice device : {InputDevice::Keyboard, InputDevice::Controller}) {
            const bool keyboard = device == InputDevice::Keyboard;
            engine::Image* face = widgets::Box(world, row, keyboard ? "Key" : "Pad",
                                               engine::Vec2(x + (keyboard ? KeyX : PadX), y),
                                               keyboard ? KeySize : PadSize, "Rounded", CellColour);
            widgets::Clickable(face->gameObject(), [self, action, device] {
                if (ControlsPanel* panel = self.Get()) {
                    panel->Wait(action, device);
                }
            });
            // Left empty here: Show writes the bound key or button into it.
            engine::Text* text = widgets::Label(world, &face->gameObject(), "Label", engine::Vec2(0),
                                                (keyboard ? KeySize : PadSize) - engine::Vec2(12, 8), 34, "");
            text->SetBold(true);
            // Indexed by the action's and the device's enum values; Show reads the cells back with
            // the same two indices.
            _cells[static_cast<size_t>(i)][static_cast<size_t>(device)] = Cell{face, text};
        }
    }
}

void ControlsPanel::Open() {
    menu_shared::SetActive(_settingsPanel, false);
    menu_shared::SetActive(_panel, true);
    // Has to come before Show, which paints nothing until the rows exist. The marks and the
    // message of the last visit are cleared in between, so that they are not painted again.
    BuildRows();
    SetMessage("");
    _swapped.reset();
    _changed.reset();
    Show();
}

void ControlsPanel::Close() {
    CancelWait();
    menu_shared::SetActive(_panel, false);
    menu_shared::SetActive(_settingsPanel, true);
}

// A capture must not outlive the panel, however the panel goes away. CancelWait does nothing
// without a wait, so it does not matter if Close, OnDisable and OnDestroy all reach it.
void ControlsPanel::OnDisable() {
    CancelWait();
}

void ControlsPanel::OnDestroy() {
    CancelWait();
}

void ControlsPanel::Wait(InputAction action, InputDevice device) {
    engine::InputBindings* bindings = Bindings();
    if (bindings == nullptr) {
        return;
    }
    // A second call while waiting simply replaces the entry; the next press then goes to the newer
    // cell.
    _waitingFor = Entry{action, device};
    bindings->BeginCapture();
    if (engine::GameObject* waiting = Part("Waiting")) {
        waiting->SetActive(true);
    }
    if (engine::GameObject* prompt = Part("Waiting/Box/Prompt")) {
        prompt->GetComponent<engine::Text>()->SetText(
            std::string("Press a ") + (device == InputDevice::Keyboard ? "key" : "controller button") +
            " for " + ActionText(action));
    }
    Show();
}

void ControlsPanel::CancelWait() {
    if (!_waitingFor) {
        return;
    }
    // Cleared before Show, so that the cell loses its waiting colour in the same repaint.
    _waitingFor.reset();
    if (engine::InputBindings* bindings = Bindings()) {
        bindings->EndCapture();
    }
    if (engine::GameObject* waiting = Part("Waiting")) {
        waiting->SetActive(false);
    }
    Show();
}

void ControlsPanel::ResetToDefaults() {
    CancelWait();
    engine::InputBindings* bindings = Bindings();
    if (bindings == nullptr) {
        return;
    }
    for (const InputDevice device : {InputDevice::Keyboard, InputDevice::Controller}) {
        bindings->Reset(device);
        SaveInputBindings(*bindings, device);
    }
    // There is no repaint here: Update calls Show once it finds that the bindings' version differs
    // from the one last shown.
    _swapped.reset();
    _changed.reset();
    SetMessage("Every key and button is back to its default");
}

// Called from Update only while `_waitingFor` is set and the bindings exist; both are used here
// without a check.
void ControlsPanel::Take(InputDevice device, int input) {
    engine::InputBindings* bindings = Bindings();
    // A copy, because CancelWait clears `_waitingFor` before the entry is needed for `_changed`.
    const Entry wait = *_waitingFor;
    // Escape and the controller's Back give up the wait. They are tested before the device is
    // compared, so Back also ends a wait for a key, and neither can be bound through this panel.
    const bool backKey = device == InputDevice::Keyboard ? input == engine::KeyCode::Escape
                                                         : input == static_cast<int>(PadButton::Back);
    if (backKey) {
        CancelWait();
        return;
    }
    if (device != wait.device) {
        return; // the other device's press: still waiting
    }
    if (!engine::InputBindings::Bindable(device, input)) {
        SetMessage(engine::InputBindings::Label(device, input) + " cannot be bound");
        return;
    }
    // Read before Bind replaces it; the message needs it to say what the other action received.
    const int old = bindings->Bound(device, wait.action);
    // Bind returns the action that held this input before, if there was one. Say A is on J and B
    // on K: giving K to A reports that K was the key of B and that B takes J in exchange. If B is
    // left without a binding, the message says it has none now.
    const std::optional<InputAction> other = bindings->Bind(device, wait.action, input);
    SaveInputBindings(*bindings, device);
    // Ends the capture and repaints with the old marks; the new ones are set after it and painted
    // by the Show at the end.
    CancelWait();
    _changed = wait;
    _swapped.reset();
    if (other) {
        _swapped = Entry{*other, device};
        const int now = bindings->Bound(device, *other);
        SetMessage(engine::InputBindings::Label(device, input) + " was the " + DeviceWord(device) + " of " +
                   ActionText(*other) + ": " + ActionText(*other) +
                   (now == engine::InputBindings::None
                        ? " has none now"
                        : " takes " + engine::InputBindings::Label(device, old) + " in exchange"));
    } else {
        SetMessage(ActionText(wait.action) + " is on " + engine::InputBindings::Label(device, input));
    }
    Show();
}

void ControlsPanel::SetMessage(const std::string& text) {
    if (engine::GameObject* message = Part("Box/Message")) {
        message->GetComponent<engine::Text>()->SetText(text);
    }
}

void ControlsPanel::Show() {
    const engine::InputBindings* bindings = Bindings();
    if (bindings == nullptr || !_built) {
        return;
    }
    // Noted so that Update repaints only after a further change.
    _shownVersion = bindings->Version();
    const auto is = [](const std::optional<Entry>& wait, int action, InputDevice device) {
        return wait && static_cast<int>(wait->action) == action && wait->device == device;
    };
    for (int i = 0; i < engine::InputActionCount; ++i) {
        for (const InputDevice device : {InputDevice::Keyboard, InputDevice::Controller}) {
            const Cell& cell = _cells[static_cast<size_t>(i)][static_cast<size_t>(device)];
            if (engine::Text* text = cell.text.Get()) {
                text->SetText(engine::InputBindings::Label(
                    device, bindings->Bound(device, static_cast<InputAction>(i))));
            }
            if (engine::Image* face = cell.face.Get()) {
                // One cell can carry several marks, and the first match wins: waiting, then
                // swapped, then changed.
                face->SetColor(is(_waitingFor, i, device) ? WaitingColour
                               : is(_swapped, i, device)  ? SwappedColour
                               : is(_changed, i, device)  ? ChangedColour
                                                          : CellColour);
            }
        }
    }
}

void ControlsPanel::Update() {
    if (!menu_shared::IsActive(_panel)) {
        return;
    }
    engine::InputBindings* bindings = Bindings();
    if (bindings == nullptr) {
        return;
    }
    if (_waitingFor) {
        // Not checked for null: Bindings() returned something above, which it does only when the
        // input system exists.
        const auto* input = GetWorld().GetSystem<engine::InputSystem>();
        if (const std::optional<engine::InputCapture> captured = input->State().Captured()) {
            Take(captured->device, captured->input);
        }
    }
    // Catches changes that did not come through Take, such as a reset. After a successful Take the
    // version has just been noted by Show, so the cells are not painted twice.
    if (bindings->Version() != _shownVersion) {
        Show();
    }
}

} // namespace game
