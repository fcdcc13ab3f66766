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
constexpr double ComboGap = 0.6;

struct Binding {
    const char* action;
    const char* keyboard;
    const char* controller;
    const char* touch;
};
constexpr std::array<Binding, 7> Bindings{{
    {"Walk", "arrows or WASD", "left stick", "the joystick"},
    {"Punch", "Z", "X", "PUNCH"},
    {"Kick", "X", "Y", "KICK"},
    {"Three-punch combo", "Z Z Z quickly", "X X X quickly", "PUNCH three times quickly"},
    {"Grab an enemy", "C", "B", "GRAB"},
    {"Defend", "hold V", "hold the right shoulder", "hold DEFEND"},
    {"Jump", "Space", "A", "JUMP"},
}};

bool AnyJoystickButtonDown(const engine::InputState& state) {
    for (int code = Key::JoystickButton0; code < Key::JoystickButton0 + 20; ++code) {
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

std::string ControlsPrompts::PromptText(Step step, Device device) {
    if (step == Step::Done) {
        return {};
    }
    const Binding& binding = Bindings[static_cast<size_t>(step)];
    const char* keys = device == Device::Keyboard     ? binding.keyboard
                       : device == Device::Controller ? binding.controller
                                                      : binding.touch;
    return std::string(binding.action) + ": " + keys;
}

void ControlsPrompts::Start() {
    const bool firstLevel = GlobalVariables::_level <= 1;
    const bool wanted =
        GlobalVariables::_controlsPrompts && firstLevel && engine::PlayerPrefs::GetInt(DoneKey, 0) == 0;
    _step = wanted ? Step::Walk : Step::Done;
    if (engine::Button* skip = _skipButton.Get()) {
        skip->AddClickHandler([this] { Skip(); });
    }
    if (engine::GameObject* panel = _panel.Get()) {
        panel->SetActive(false);
    }
}

void ControlsPrompts::Skip() {
    if (_step != Step::Done) {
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
    _haveWalkStart = false;
    _punchesInRow = 0;
    if (_step == Step::Done) {
        Finish();
    }
}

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
    if (panel != nullptr && panel->ActiveSelf() != fighting) {
        panel->SetActive(fighting);
    }
    if (!fighting) {
        return;
    }
    if (engine::Input::GetKeyDown(Key::Return)) {
        Skip();
        return;
    }
    ReadDevice();
    if (StepDone(hero->transform().Position())) {
        Advance();
    }
    engine::Text* text = _prompt.Get();
    if (text != nullptr && _step != Step::Done && (_step != _shownStep || _device != _shownDevice)) {
        text->SetText(PromptText(_step, _device));
        _shownStep = _step;
        _shownDevice = _device;
    }
}

} // namespace game
