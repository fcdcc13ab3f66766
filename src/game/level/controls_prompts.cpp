/*
 * Walks a new player through a fixed series of steps, showing one prompt at a time. Start decides
 * whether the series runs at all; after that Update does the work each frame: it shows or hides
 * the panel, handles skipping, notes the device in use, tests the current step and rewrites the
 * text if needed. Advance moves to the next step, and both the last step and a skip end in Finish,
 * which stores the done flag. Step::Done means idle, and Update returns at once in that state.
 */
#include "game/level/controls_prompts.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/control/player_control.h"
#include "game/data/global_variables.h"
#include "game/level/game_play_manager.h"

#include <array>

namespace game {

namespace {

namespace Key = engine::KeyCode;

// The walk that counts, and the longest breath between the punches of one combo.
constexpr float WalkDistance = 1.5f;
// In seconds, measured from one punch to the next and not over the whole combo.
constexpr double ComboGap = 0.6;

using engine::InputAction;
using engine::InputBindings;
using engine::InputDevice;

// One row of the prompt table. PromptText picks rows by the number of the step, so the rows must
// keep the order of ControlsPrompts::Step; Done has no row.
struct Prompt {
    const char* action;
    // The action the step asks for, and how it is asked: "hold V", "Z Z Z quickly".
    InputAction input;
    const char* before;
    bool thrice;
    const char* touch;
};
constexpr std::array<Prompt, 7> Prompts{{
    {"Walk", InputAction::WalkLeft, "", false, "the joystick"},
    {"Punch", InputAction::Punch, "", false, "PUNCH"},
    {"Kick", InputAction::Kick, "", false, "KICK"},
    {"Three-punch combo", InputAction::Punch, "", true, "PUNCH three times quickly"},
    {"Grab an enemy", InputAction::Grab, "", false, "GRAB"},
    {"Defend", InputAction::Defence, "hold ", false, "hold DEFEND"},
    {"Jump", InputAction::Jump, "", false, "JUMP"},
}};

// The walk is one step with four bindings, so its text is built from this list and not from the
// single input in its table row.
constexpr InputAction Walks[] = {InputAction::WalkLeft, InputAction::WalkRight, InputAction::WalkUp,
                                 InputAction::WalkDown};

// The keys or buttons of the walk: the defaults by their usual names, rebound ones each by name.
std::string WalkInputs(InputDevice device, const InputBindings& bindings) {
    // One rebound direction is enough to drop the usual name, and then all four labels are listed,
    // the unchanged ones too. On a controller the stick is still named in front of them.
    bool defaults = true;
    std::string names;
    for (const InputAction walk : Walks) {
        const int bound = bindings.Bound(device, walk);
        defaults = defaults && bound == InputBindings::Default(device, walk);
        names += (names.empty() ? "" : " ") + InputBindings::Label(device, bound);
    }
    if (device == InputDevice::Controller) {
        return defaults ? "left stick" : "left stick or " + names;
    }
    return defaults ? "arrows or WASD" : names;
}

bool AnyJoystickButtonDown(const engine::InputState& state) {
    for (int code = Key::JoystickButton0; code < Key::JoystickButton0 + engine::PadButtonCount; ++code) {
        if (state.GetKeyDown(code)) {
            return true;
        }
    }
    return false;
}

} // namespace

void ControlsPrompts::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_panel", _panel);
    visitor.Field("_prompt", _prompt);
    visitor.Field("_skipButton", _skipButton);
}

std::string ControlsPrompts::PromptText(Step step, Device device, const InputBindings& bindings) {
    // Done would index past the seven rows of the table.
    if (step == Step::Done) {
        return {};
    }
    const Prompt& prompt = Prompts[static_cast<size_t>(step)];
    if (device == Device::Touch) {
        return std::string(prompt.action) + ": " + prompt.touch;
    }
    const InputDevice kind = device == Device::Keyboard ? InputDevice::Keyboard : InputDevice::Controller;
    if (step == Step::Walk) {
        return std::string(prompt.action) + ": " + WalkInputs(kind, bindings);
    }
    const std::string name = InputBindings::Label(kind, bindings.Bound(kind, prompt.input));
    // With punch bound to Z the combo reads "Three-punch combo: Z Z Z quickly"; with defence on V
    // its row gives "Defend: hold V".
    const std::string inputs = prompt.thrice ? name + " " + name + " " + name + " quickly" : name;
    return std::string(prompt.action) + ": " + prompt.before + inputs;
}

bool ControlsPrompts::TakesBackButton() const {
    const engine::GameObject* panel = _panel.Get();
    const bool showing = _step != Step::Done && panel != nullptr && panel->ActiveSelf();
    // Skip has already set Done and hidden the panel by now, so the frame number is what still
    // claims the same Back press, whichever component asks later in that frame.
    return showing || _skippedFrame == GetWorld().CurrentFrame();
}

void ControlsPrompts::Start() {
    const bool firstLevel = GlobalVariables::_level <= 1;
    const bool wanted =
        GlobalVariables::_controlsPrompts && firstLevel && engine::PlayerPrefs::GetInt(DoneKey, 0) == 0;
    _step = wanted ? Step::Walk : Step::Done;
    if (engine::Button* skip = _skipButton.Get()) {
        // Added even when the prompts are not wanted; Skip does nothing once the step is Done.
        skip->AddClickHandler([this] { Skip(); });
    }
    if (engine::GameObject* panel = _panel.Get()) {
        panel->SetActive(false);
    }
}

void ControlsPrompts::Skip() {
    if (_step != Step::Done) {
        _skippedFrame = GetWorld().CurrentFrame();
        Finish();
    }
}

void ControlsPrompts::Finish() {
    _step = Step::Done;
    engine::PlayerPrefs::SetInt(DoneKey, 1);
    if (engine::GameObject* panel = _panel.Get()) {
        panel->SetActive(false);
    }
}

void ControlsPrompts::Advance() {
    _step = static_cast<Step>(static_cast<int>(_step) + 1);
    // Progress belongs to one step, so the next one starts from nothing. Must not be called on
    // Done, which has no successor.
    _haveWalkStart = false;
    _punchesInRow = 0;
    if (_step == Step::Done) {
        Finish();
    }
}

// Touch wins over a controller button, and that over other keys. With no input in this frame the
// last device is kept, so the prompt does not flicker between wordings.
void ControlsPrompts::ReadDevice() {
    const auto* ui = GetWorld().GetSystem<engine::UiSystem>();
    const auto* input = GetWorld().GetSystem<engine::InputSystem>();
    if (ui != nullptr && ui->HeldPointerCount() > 0) {
        _device = Device::Touch;
    } else if (input != nullptr && AnyJoystickButtonDown(input->State())) {
        _device = Device::Controller;
    } else if (input != nullptr && input->State().AnyDeviceKeyDown()) {
        _device = Device::Keyboard;
    }
}

bool ControlsPrompts::StepDone(const engine::Vec3& heroAt) {
    using engine::Input;
    switch (_step) {
    case Step::Walk:
        // The first test only records where the hero stands. What counts is the straight distance
        // from there, so walking 1 unit out and back again does not finish the step.
        if (!_haveWalkStart) {
            _walkFrom = heroAt;
            _haveWalkStart = true;
        }
        return glm::length(heroAt - _walkFrom) >= WalkDistance;
    case Step::Punch:
        return Input::GetKeyDown(Key::Z);
    case Step::Kick:
        return Input::GetKeyDown(Key::X);
    case Step::Combo:
        if (Input::GetKeyDown(Key::Z)) {
            const double now = engine::Time::SinceStart();
            // Presses at 5.0, 5.5 and 6.0 s count 1, 2, 3 and finish the step; with the third at
            // 6.3 s the gap is 0.8 and the count falls back to 1. The initial _lastPunch of -10
            // makes the first press count as 1.
            _punchesInRow = now - _lastPunch <= ComboGap ? _punchesInRow + 1 : 1;
            _lastPunch = now;
        }
        return _punchesInRow >= 3;
    case Step::Grab:
        return Input::GetKeyDown(Key::C);
    case Step::Defend:
        return Input::GetKey(Key::V);
    case Step::Jump:
        return Input::GetKeyDown(Key::Space);
    case Step::Done:
        break;
    }
    return false;
}

void ControlsPrompts::Update() {
    if (_step == Step::Done) {
        return;
    }
    const GamePlayManager* manager = _gamePlayManager.Get();
    const PlayerControl* hero = manager != nullptr ? manager->_playerControl.Get() : nullptr;
    engine::GameObject* panel = _panel.Get();
    // Only over the fight itself: not before the hero is in play, not over a screen or a frozen offer.
    const bool fighting =
        hero != nullptr && manager->HeroActivated() && !manager->_gameOver && engine::Time::TimeScale() > 0;
    // Written only on a change, so the panel is not switched anew each frame.
    if (panel != nullptr && panel->ActiveSelf() != fighting) {
        panel->SetActive(fighting);
    }
    if (!fighting) {
        return;
    }
    if (engine::Input::GetKeyDown(Key::Return) ||
        engine::Input::GetKeyDown(engine::PadKey(engine::PadButton::Back))) {
        Skip();
        // The step is Done now, so the device and step tests below must not run on it.
        return;
    }
    ReadDevice();
    // At most one step is finished per frame, so one press cannot complete two. The text is
    // refreshed afterwards and shows the new step in the same frame.
    if (StepDone(hero->transform().Position())) {
        Advance();
    }
    engine::Text* text = _prompt.Get();
    const auto* input = GetWorld().GetSystem<engine::InputSystem>();
    static const InputBindings Defaults;
    const InputBindings& bindings = input != nullptr ? input->Bindings() : Defaults;
    // _shownStep starts as Done, which differs from any step that has a prompt, so the first one
    // is written without a special case.
    if (text != nullptr && _step != Step::Done &&
        (_step != _shownStep || _device != _shownDevice || bindings.Version() != _shownBindings)) {
        text->SetText(PromptText(_step, _device, bindings));
        _shownStep = _step;
        _shownDevice = _device;
        _shownBindings = bindings.Version();
    }
}

} // namespace game
