#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>

namespace engine {
class Button;
class InputBindings;
class GameObject;
class Text;
} // namespace engine

namespace game {

class GamePlayManager;

// Teaches the controls in the first level of a new save: a short prompt under the HUD asks for a walk,
// a punch, a kick, a three-punch combo, a grab, a defence and a jump in turn, each with the binding of
// the device in use (the key, the controller button or the on-screen button), and goes on once it is
// done. When the last is done or the player skips (the SKIP button, Return or a controller's Back), the save
// remembers it
// ("ControlsPromptsDone" in the plain store) and the prompts never come again. Runs started for a level
// or played by the bot have them off unless asked for (GlobalVariables::_controlsPrompts).
class ControlsPrompts : public engine::Behaviour {
    KA_COMPONENT(ControlsPrompts)
public:
    enum class Step { Walk, Punch, Kick, Combo, Grab, Defend, Jump, Done };
    enum class Device { Touch, Keyboard, Controller };
    static constexpr const char* DoneKey = "ControlsPromptsDone";

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void Update() override;

    // What the prompt for `step` reads on `device` with the player's bindings ("Punch: Z").
    static std::string PromptText(Step step, Device device, const engine::InputBindings& bindings);
    void Skip();
    // A controller's Back skips the prompts: while they show (and in the frame it skipped them) it is
    // theirs, and the fight does not pause on it.
    bool TakesBackButton() const;
    Step CurrentStep() const { return _step; }

    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _prompt;
    engine::Ref<engine::Button> _skipButton;

private:
    void Finish();
    void Advance();
    bool StepDone(const engine::Vec3& heroAt);
    void ReadDevice();

    Step _step = Step::Done;
    Device _device = Device::Touch;
    // What the prompt shows now, so it is written only when it changes.
    Step _shownStep = Step::Done;
    Device _shownDevice = Device::Touch;
    uint32_t _shownBindings = 0;
    int _skippedFrame = -1;
    engine::Vec3 _walkFrom{0, 0, 0};
    bool _haveWalkStart = false;
    int _punchesInRow = 0;
    double _lastPunch = -10;
};

} // namespace game
