/*
 * Maps keys and controller buttons to actions, and actions to the fixed key codes the game reads.
 * The Actions table gives each action its id, label, code and defaults, while _bound holds one
 * input per action and device. Bind keeps an input on at most one action by swapping, and Load
 * relies on that after resetting to the defaults. KeyCodes and ButtonCodes go the other way, from
 * a pressed input to the codes it sends.
 */
#include "engine/input/input_bindings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {
namespace {

// `code` is what the action sends and never changes; `key` and `button` are just the defaults that
// Reset restores.
struct ActionInfo {
    std::string_view id;
    std::string_view label;
    int code;
    int key;
    PadButton button;
};
// Rows must follow the order of InputAction: Info indexes by the enum value and ParseAction turns
// a row number back into one. The skill ids count from 0 and their labels from 1. The ids are
// written into saved bindings, so renaming one makes older saves lose that entry.
constexpr std::array<ActionInfo, InputActionCount> Actions{{
    {"WalkLeft", "Walk left", KeyCode::LeftArrow, KeyCode::LeftArrow, PadButton::DpadLeft},
    {"WalkRight", "Walk right", KeyCode::RightArrow, KeyCode::RightArrow, PadButton::DpadRight},
    {"WalkUp", "Walk up", KeyCode::UpArrow, KeyCode::UpArrow, PadButton::DpadUp},
    {"WalkDown", "Walk down", KeyCode::DownArrow, KeyCode::DownArrow, PadButton::DpadDown},
    {"Punch", "Punch", KeyCode::Z, KeyCode::Z, PadButton::West},
    {"Kick", "Kick", KeyCode::X, KeyCode::X, PadButton::North},
    {"Grab", "Grab", KeyCode::C, KeyCode::C, PadButton::East},
    {"Jump", "Jump", KeyCode::Space, KeyCode::Space, PadButton::South},
    {"Defence", "Defence", KeyCode::V, KeyCode::V, PadButton::RightShoulder},
    {"PowerUp", "Power-up", KeyCode::P, KeyCode::P, PadButton::LeftShoulder},
    {"Skill0", "Skill 1", KeyCode::Alpha0 + 1, KeyCode::Alpha0 + 1, PadButton::LeftTrigger},
    {"Skill1", "Skill 2", KeyCode::Alpha0 + 2, KeyCode::Alpha0 + 2, PadButton::RightTrigger},
    {"Skill2", "Skill 3", KeyCode::Alpha0 + 3, KeyCode::Alpha0 + 3, PadButton::LeftStick},
    {"Skill3", "Skill 4", KeyCode::Alpha0 + 4, KeyCode::Alpha0 + 4, PadButton::RightStick},
    {"Pause", "Pause", KeyCode::Escape, KeyCode::Escape, PadButton::Start},
}};

// In the order of PadButton, since lookups use its value as the index. These names go into saved
// bindings.
constexpr std::array<std::string_view, PadButtonCount> PadNames{
    "a",          "b",    "x",           "y",           "leftshoulder", "rightshoulder",
    "start",      "dpup", "dpdown",      "dpleft",      "dpright",      "leftstick",
    "rightstick", "back", "lefttrigger", "righttrigger"};

// Same order as PadNames, but only for display; nothing parses these.
constexpr std::array<std::string_view, PadButtonCount> PadLabels{
    "A",        "B",        "X",         "Y",       "LB",      "RB",   "Start", "Pad up",
    "Pad down", "Pad left", "Pad right", "L-stick", "R-stick", "Back", "LT",    "RT"};

constexpr std::string_view NoneName = "None";

// No range check: the action must be a real one, not Count.
const ActionInfo& Info(InputAction action) {
    return Actions[static_cast<size_t>(action)];
}

bool IsActionCode(int code) {
    return std::any_of(Actions.begin(), Actions.end(), [&](const ActionInfo& a) { return a.code == code; });
}

// Adds `code` to the list unless it is there already.
void Add(int code, std::array<int, InputBindings::MaxCodesPerInput>& out, int& count) {
    // Only the first `count` entries are searched, because the rest of the array may hold codes
    // left from an earlier press. A code that no longer fits is dropped silently.
    if (std::find(out.begin(), out.begin() + count, code) == out.begin() + count &&
        count < InputBindings::MaxCodesPerInput) {
        out[static_cast<size_t>(count++)] = code;
    }
}

std::optional<InputAction> ParseAction(std::string_view id) {
    for (int i = 0; i < InputActionCount; ++i) {
        if (Actions[static_cast<size_t>(i)].id == id) {
            return static_cast<InputAction>(i);
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view PadButtonName(PadButton button) {
    const auto index = static_cast<size_t>(button);
    // A negative number becomes a huge index in the cast, so it ends up as "unknown" too.
    return index < PadNames.size() ? PadNames[index] : std::string_view("unknown");
}

// Matches exactly, case included. "unknown" is not in the table, so that fallback name does not
// parse back.
std::optional<PadButton> ParsePadButton(std::string_view name) {
    for (size_t i = 0; i < PadNames.size(); ++i) {
        if (PadNames[i] == name) {
            return static_cast<PadButton>(i);
        }
    }
    return std::nullopt;
}

int ActionCode(InputAction action) {
    return Info(action).code;
}
std::string_view ActionId(InputAction action) {
    return Info(action).id;
}
std::string_view ActionLabel(InputAction action) {
    return Info(action).label;
}

// Needed because a zeroed table would not be an empty one: 0 is PadButton::South, while no binding
// is None, -1.
InputBindings::InputBindings() {
    Reset(InputDevice::Keyboard);
    Reset(InputDevice::Controller);
}

int InputBindings::Default(InputDevice device, InputAction action) {
    return device == InputDevice::Keyboard ? Info(action).key : static_cast<int>(Info(action).button);
}

bool InputBindings::Bindable(InputDevice device, int input) {
    if (device == InputDevice::Controller) {
        return input >= 0 && input < PadButtonCount && input != static_cast<int>(PadButton::Back);
    }
    // What the keyboard reports: printable keys (no capitals), Backspace, Tab, Return, Delete, the
    // arrows, F1 to F12 but F11 (full screen), Shift, Ctrl and Alt.
    const bool printable = input >= KeyCode::Space && input < 127 && !(input >= 'A' && input <= 'Z');
    const bool editing =
        input == KeyCode::Backspace || input == KeyCode::Tab || input == KeyCode::Return || input == 127;
    const bool arrows = input >= KeyCode::UpArrow && input <= KeyCode::LeftArrow;
    const bool function = input >= 282 && input <= 293 && input != KeyCode::F11;
    const bool modifiers = input >= 303 && input <= 308;
    // Escape belongs to none of these groups, and Bind and Load recognise the fixed back key by
    // that.
    return printable || editing || arrows || function || modifiers;
}

std::string InputBindings::InputName(InputDevice device, int input) {
    if (input == None) {
        return std::string(NoneName);
    }
    if (device == InputDevice::Controller) {
        return std::string(PadButtonName(static_cast<PadButton>(input)));
    }
    return KeyName(input);
}

std::string InputBindings::Label(InputDevice device, int input) {
    if (input == None) {
        return "-";
    }
    if (device == InputDevice::Controller) {
        const auto index = static_cast<size_t>(input);
        return index < PadLabels.size() ? std::string(PadLabels[index]) : "?";
    }
    return KeyName(input);
}

std::optional<int> InputBindings::ParseInput(InputDevice device, std::string_view name) {
    if (name == NoneName) {
        // A value holding None means "deliberately unbound"; an empty optional means the name
        // could not be used.
        return None;
    }
    std::optional<int> input;
    if (device == InputDevice::Controller) {
        if (const std::optional<PadButton> button = ParsePadButton(name)) {
            input = static_cast<int>(*button);
        }
    } else {
        input = ParseKey(name);
    }
    // Escape passes here although it is not bindable, because it is the default of Pause. The
    // action is unknown at this point, so the caller has to refuse Escape for anything else, as
    // Load does. Back is refused outright, since the controller default of Pause is Start.
    if (input && !Bindable(device, *input) && *input != Default(device, InputAction::Pause)) {
        return std::nullopt;
    }
    return input;
}

int InputBindings::Bound(InputDevice device, InputAction action) const {
    return _bound[static_cast<size_t>(device)][static_cast<size_t>(action)];
}

std::optional<InputAction> InputBindings::ActionOf(InputDevice device, int input) const {
    // Several actions may be unbound at once, so None must not match the first of them.
    if (input == None) {
        return std::nullopt;
    }
    const auto& bound = _bound[static_cast<size_t>(device)];
    for (size_t i = 0; i < bound.size(); ++i) {
        if (bound[i] == input) {
            return static_cast<InputAction>(i);
        }
    }
    return std::nullopt;
}

std::optional<InputAction> InputBindings::Bind(InputDevice device, InputAction action, int input) {
    auto& bound = _bound[static_cast<size_t>(device)];
    const int old = bound[static_cast<size_t>(action)];
    if (old == input) {
        return std::nullopt;
    }
    // Looked up before the table changes, while the input still sits with its previous owner. With
    // Punch on Z and Kick on X, binding Punch to X moves Z to Kick and returns Kick. Binding to
    // None finds no owner and simply empties the action.
    const std::optional<InputAction> other = ActionOf(device, input);
    if (other) {
        // The fixed back key is Pause's alone: whoever would take it over goes without.
        const bool fixed = old != None && !Bindable(device, old);
        // With Pause on Escape, binding Pause to Z leaves Punch, the default owner of Z, with None
        // instead of Escape.
        bound[static_cast<size_t>(*other)] = fixed ? None : old;
    }
    bound[static_cast<size_t>(action)] = input;
    ++_version;
    return other;
}

void InputBindings::Reset(InputDevice device) {
    auto& bound = _bound[static_cast<size_t>(device)];
    for (int i = 0; i < InputActionCount; ++i) {
        bound[static_cast<size_t>(i)] = Default(device, static_cast<InputAction>(i));
    }
    ++_version;
}

// Unbound actions are written as "None", so they come back empty from Load rather than with their
// default.
std::string InputBindings::Save(InputDevice device) const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (int i = 0; i < InputActionCount; ++i) {
        const auto action = static_cast<InputAction>(i);
        out[std::string(ActionId(action))] = InputName(device, Bound(device, action));
    }
    return out.dump();
}

std::vector<std::string> InputBindings::Load(InputDevice device, std::string_view text) {
    // Starting from the defaults means actions absent from the text need no handling of their own.
    Reset(device);
    std::vector<std::string> problems;
    // In the order written, so of two entries on one input the second is the one refused.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    // Parsing runs with exceptions off, so malformed text yields a discarded value, which fails
    // this test as well.
    if (!parsed.is_object()) {
        problems.emplace_back("not an object of action names: every binding is the default");
        return problems;
    }
    std::vector<int> taken;
    for (const auto& [id, value] : parsed.items()) {
        const std::optional<InputAction> action = ParseAction(id);
        if (!action) {
            problems.push_back("\"" + id + "\" is no action: left out");
            continue;
        }
        // A value that is not a string counts as an unusable name.
        const std::optional<int> input =
            value.is_string() ? ParseInput(device, value.get<std::string>()) : std::nullopt;
        const bool pauseOnly =
            input && *input != None && !Bindable(device, *input) && *action != InputAction::Pause;
        // None is exempt, as any number of actions may be unbound.
        const bool twice =
            input && *input != None && std::find(taken.begin(), taken.end(), *input) != taken.end();
        if (!input || pauseOnly || twice) {
            problems.push_back(std::string(ActionId(*action)) + ": " + value.dump() +
                               (twice ? " is bound twice" : " is no key or button here") + ": the default " +
                               InputName(device, Default(device, *action)));
            continue;
        }
        // Since no input is accepted twice, a later Bind can only take its input from an action
        // whose entry has not been applied yet, so the swap never disturbs an accepted one.
        taken.push_back(*input);
        Bind(device, *action, *input);
    }
    return problems;
}

// With Punch moved from Z to J, pressing J gives two codes, Z for the action and then J itself.
// Pressing Z then gives none, unless another action was bound to it.
int InputBindings::KeyCodes(int key, std::array<int, MaxCodesPerInput>& out) const {
    int count = 0;
    const auto& bound = _bound[static_cast<size_t>(InputDevice::Keyboard)];
    for (size_t i = 0; i < bound.size(); ++i) {
        if (bound[i] == key) {
            Add(Actions[i].code, out, count);
        }
    }
    // Without the IsActionCode test, a key whose action has moved elsewhere would still trigger
    // it. Escape is an action's code too, so it is named here to keep working when Pause is
    // rebound; Add drops the duplicate when it is not.
    if (key == KeyCode::Escape || !IsActionCode(key)) {
        Add(key, out, count);
    }
    return count;
}

// An unbound button returns 0, as buttons have no code of their own in this list.
int InputBindings::ButtonCodes(PadButton button, std::array<int, MaxCodesPerInput>& out) const {
    int count = 0;
    const auto& bound = _bound[static_cast<size_t>(InputDevice::Controller)];
    for (size_t i = 0; i < bound.size(); ++i) {
        if (bound[i] == static_cast<int>(button)) {
            Add(Actions[i].code, out, count);
        }
    }
    // Back cannot be bound, so its Escape is added here and not found in the table.
    if (button == PadButton::Back) {
        Add(KeyCode::Escape, out, count);
    }
    return count;
}

} // namespace engine
