#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input_bindings.h"

#include <array>
#include <optional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class InputBindings;
class Text;
} // namespace engine

namespace game {

// The settings' CONTROLS panel: one row per action with its key and its controller button. Tapping
// (or pressing Enter or A on) a cell waits for the next key or controller button, which becomes the
// action's; an input another action had moves over to it and that action takes the old one (the
// panel says so). Escape or a controller's Back, or a tap on the waiting screen, ends the wait
// without a change, and nothing the player presses while it waits reaches the rest of the game.
// RESET TO DEFAULTS puts both devices back to the README's table. Every change is saved at once
// ("KeyBindings", "PadBindings" in the plain store). Lives on the menu object; `_panel` is the
// UI/ControlsPanel template, opened by `_openButton` from `_settingsPanel`, to which BACK returns.
class ControlsPanel : public engine::Behaviour {
    KA_COMPONENT(ControlsPanel)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    // A wait never outlives the panel: the keyboard and controllers would be swallowed for good.
    void OnDestroy() override;

    void Open();
    void Close();
    // Waits for a press for `action` on `device`.
    void Wait(engine::InputAction action, engine::InputDevice device);
    void CancelWait();
    void ResetToDefaults();
    bool Waiting() const { return _waitingFor.has_value(); }

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Button> _openButton;
    engine::Ref<engine::GameObject> _settingsPanel;

private:
    struct Cell {
        engine::Ref<engine::Image> face;
        engine::Ref<engine::Text> text;
    };
    engine::InputBindings* Bindings() const;
    void BuildRows();
    void Show();
    void Take(engine::InputDevice device, int input);
    void SetMessage(const std::string& text);
    engine::GameObject* Part(const char* path) const;

    std::array<std::array<Cell, engine::InputDeviceCount>, engine::InputActionCount> _cells{};
    bool _built = false;
    uint32_t _shownVersion = 0;
    struct Entry {
        engine::InputAction action;
        engine::InputDevice device;
    };
    std::optional<Entry> _waitingFor;
    // The cells of the last swap, drawn in the warning colour until the next change.
    std::optional<Entry> _swapped;
    std::optional<Entry> _changed;
};

} // namespace game
