#pragma once

#include "engine/input/key_codes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Controller buttons by position (SDL's game-controller layout: South is A on an Xbox pad).
enum class PadButton {
    South = 0,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStick,
    RightStick,
    Back,
    // The triggers, pressed past half their travel.
    LeftTrigger,
    RightTrigger,
    Count
};
constexpr int PadButtonCount = static_cast<int>(PadButton::Count);
// The key code a controller button presses besides what it is bound to (menus read A and B so).
constexpr int PadKey(PadButton button) {
    return KeyCode::JoystickButton0 + static_cast<int>(button);
}
// SDL's own names ("a", "leftshoulder", "lefttrigger"), as a controller database writes them.
std::string_view PadButtonName(PadButton button);
std::optional<PadButton> ParsePadButton(std::string_view name);

// What a player can bind to a key and to a controller button.
enum class InputAction {
    WalkLeft,
    WalkRight,
    WalkUp,
    WalkDown,
    Punch,
    Kick,
    Grab,
    Jump,
    Defence,
    PowerUp,
    Skill0,
    Skill1,
    Skill2,
    Skill3,
    Pause,
    Count
};
constexpr int InputActionCount = static_cast<int>(InputAction::Count);

enum class InputDevice { Keyboard, Controller };
constexpr int InputDeviceCount = 2;

// The key code the game reads for the action (arrows, Z punch, X kick, ..., 1 to 4, Escape): bound
// keys and buttons press this code, so the fight, the menus and a replay see the same codes whatever
// the bindings are.
int ActionCode(InputAction action);
// The action's name in a saved binding ("Punch", "WalkLeft", "Skill0") and on screen ("Walk left").
std::string_view ActionId(InputAction action);
std::string_view ActionLabel(InputAction action);

// Which key (a key code) or controller button (a PadButton number) sets off each action, per device.
// Escape and a controller's Back are the fixed back keys: they always go back and pause, cancel a
// wait for a press, and are never bound to anything else. A binding may be empty (None).
class InputBindings {
public:
    static constexpr int None = -1;

    InputBindings();

    static int Default(InputDevice device, InputAction action);
    // A key or button a player may bind: a key the keyboard reports (not Escape, F11 or a mouse
    // button), a controller button other than Back.
    static bool Bindable(InputDevice device, int input);
    // "Z", "Space", "Up" for a key; "x", "leftshoulder" for a button; "None".
    static std::string InputName(InputDevice device, int input);
    static std::optional<int> ParseInput(InputDevice device, std::string_view name);
    // What a screen shows for it: "Z", "Space", "Left" for keys; "X", "RB", "LT", "Pad left" for
    // buttons (an Xbox pad's names); "-" for none.
    static std::string Label(InputDevice device, int input);

    int Bound(InputDevice device, InputAction action) const;
    // The action `input` sets off, if any.
    std::optional<InputAction> ActionOf(InputDevice device, int input) const;
    // Binds `input` to `action`. An action that had `input` takes the action's old input in exchange
    // (empty when that was a fixed back key); it is returned.
    std::optional<InputAction> Bind(InputDevice device, InputAction action, int input);
    void Reset(InputDevice device);
    // Counts every change, so a screen knows when to show the bindings again.
    uint32_t Version() const { return _version; }

    // The device's bindings as a saved text: {"Punch":"J","Kick":"X",...}.
    std::string Save(InputDevice device) const;
    // Takes a saved text; an entry that names no known action or input, or puts two actions on one
    // input, keeps its default and is named in the returned lines (one per entry). Text that is not
    // an object of names resets the whole device (one line).
    std::vector<std::string> Load(InputDevice device, std::string_view text);

    // The key codes a key of the keyboard presses: the codes of the actions bound to it, and its own
    // code when that is no action's (Return, letters, F keys go on meaning themselves); Escape always
    // presses Escape. Written into `out`, returns how many.
    static constexpr int MaxCodesPerInput = 4;
    int KeyCodes(int key, std::array<int, MaxCodesPerInput>& out) const;
    // The same for a controller button (not counting its own PadKey, which it always presses).
    int ButtonCodes(PadButton button, std::array<int, MaxCodesPerInput>& out) const;

    // Waiting for a press: while capturing, the keyboard and controllers hand each new press to
    // InputState::Capture instead of pressing its codes (its release is swallowed as well).
    void BeginCapture() { _capturing = true; }
    void EndCapture() { _capturing = false; }
    bool Capturing() const { return _capturing; }

private:
    std::array<std::array<int, InputActionCount>, InputDeviceCount> _bound{};
    uint32_t _version = 0;
    bool _capturing = false;
};

// A press taken by a wait for a binding: which device, and its key code or PadButton number.
struct InputCapture {
    InputDevice device;
    int input;
};

} // namespace engine
