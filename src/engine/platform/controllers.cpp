/*
 * Connects SDL game controllers to the engine's input state and vibration. Open and Close maintain
 * a list of open pads in order of connection. Poll reads only the front pad and passes its stick,
 * buttons and triggers to _gamepad, whose Emit turns them into input for the game. Vibration goes
 * to the whole list instead, through a rumble object that shares it by reference.
 */
#include "engine/platform/private/controllers.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>

#include <array>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

// SDL's button for each of the pad's buttons, in PadButton order; the count is checked, so a button
// added to PadButton cannot be left out here (it would silently read as A).
constexpr auto PadButtons = std::to_array<SDL_GameControllerButton>({
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_BACK,
});
static_assert(PadButtons.size() == PadSdlButtonCount, "one SDL button per PadButton before the triggers");
// Past half its travel a trigger counts as pressed.
constexpr float TriggerPressed = 0.5f;

class SdlRumble : public Haptics {
public:
    // Keeps a reference and not a copy, so pads opened or closed later are seen at the next call.
    // The vector must outlive this object.
    explicit SdlRumble(std::vector<SDL_GameController*>& pads) : _pads(pads) {}
    void Vibrate(float amplitude, float frequency, float seconds) override {
        // Clamping keeps both products within 16 bits. Amplitude 1 at frequency 0.25 gives low
        // 49151 and high 16383, so the two motors share one amplitude between them.
        const float a = Clamp01(amplitude), f = Clamp01(frequency);
        // Low frequencies go to the heavy motor, high ones to the light motor.
        const auto low = static_cast<Uint16>(a * (1 - f) * 65535.0f);
        const auto high = static_cast<Uint16>(a * f * 65535.0f);
        // A negative duration becomes 0 and a long one stops at ten seconds; 2.5 s is sent as 2500
        // ms.
        const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 10.0f) * 1000.0f);
        for (SDL_GameController* pad : _pads) {
            SDL_GameControllerRumble(pad, low, high, ms); // unsupported pads simply decline
        }
    }
    void Stop() override {
        // In SDL a new rumble call replaces the running one, so zero strength ends it early.
        for (SDL_GameController* pad : _pads) {
            SDL_GameControllerRumble(pad, 0, 0, 0);
        }
    }
    bool IsSupported() const override {
        for (SDL_GameController* pad : _pads) {
            if (SDL_GameControllerHasRumble(pad) == SDL_TRUE) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<SDL_GameController*>& _pads;
};

} // namespace

struct Controllers::Impl {
    std::vector<SDL_GameController*> pads;
    // Declared after pads, so it is destroyed before the list it refers to.
    SdlRumble rumble{pads};
};

Controllers::Controllers() : _impl(std::make_unique<Impl>()) {
    _impl->pads.reserve(4);
}

Controllers::~Controllers() {
    for (SDL_GameController* pad : _impl->pads) {
        SDL_GameControllerClose(pad);
    }
}

void Controllers::AddMappings(const std::string& path) {
    // The error_code overload reports trouble without throwing. A missing file is simply skipped,
    // with no log line.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return;
    }
    const std::string file = std::filesystem::path(path).filename().string();
    const int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
    if (added < 0) {
        Log::Line("game controller mappings of " + file + " not read: " + SDL_GetError());
    } else {
        Log::Line("game controller mappings: " + std::to_string(added) + " from " + file);
    }
}

void Controllers::Open(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) {
        Log::Line(std::string("game controller could not be opened: ") + SDL_GetError());
        return;
    }
    // SDL returns the same pointer for a device that is already open and counts one more
    // reference, so comparing pointers finds duplicates.
    for (SDL_GameController* open : _impl->pads) {
        if (open == pad) {
            SDL_GameControllerClose(pad); // opened twice: drop the extra reference
            return;
        }
    }
    // New pads join at the back, so connecting a second one does not take control from the first.
    _impl->pads.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    Log::Line(std::string("game controller connected: ") + (name != nullptr ? name : "unnamed"));
}

// Takes SDL's instance id, which stays with a pad while it is connected, unlike the device index
// that Open takes. An id with no open pad is ignored.
void Controllers::Close(int32_t instanceId, InputState& state) {
    SDL_GameController* gone = SDL_GameControllerFromInstanceID(instanceId);
    if (gone == nullptr) {
        return;
    }
    // Must be read before the erase, which may move another pad to the front. Only the front pad
    // feeds _gamepad, so only its removal has to release held keys; otherwise they would stay
    // down.
    const bool wasPlaying = !_impl->pads.empty() && _impl->pads.front() == gone;
    std::erase(_impl->pads, gone);
    SDL_GameControllerClose(gone);
    if (wasPlaying) {
        _gamepad.ReleaseAll(state);
    }
}

int Controllers::Count() const {
    return static_cast<int>(_impl->pads.size());
}

void Controllers::Poll(InputState& state, InputBindings& bindings) {
    if (_impl->pads.empty()) {
        return;
    }
    SDL_GameController* pad = _impl->pads.front();
    const auto axis = [&](SDL_GameControllerAxis a) {
        // SDL axes run from -32768 to 32767, so the lowest value would come out just below -1
        // without the max.
        return std::max(static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f, -1.0f);
    };
    // SDL's stick y grows downwards; the game's "up" is positive.
    _gamepad.SetStick(Vec2(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)));
    // The index is both the PadButton value and the position in the table, so the two orders must
    // match.
    for (size_t i = 0; i < PadButtons.size(); ++i) {
        _gamepad.SetButton(static_cast<PadButton>(i), SDL_GameControllerGetButton(pad, PadButtons[i]) != 0);
    }
    // SDL reports triggers as axes, not buttons. A raw 16384 is just over half and counts as
    // pressed; 16383 does not.
    _gamepad.SetButton(PadButton::LeftTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > TriggerPressed);
    _gamepad.SetButton(PadButton::RightTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TriggerPressed);
    // Runs last, because it compares the complete new state with the one already sent.
    _gamepad.Emit(state, bindings);
}

Haptics& Controllers::Rumble() {
    return _impl->rumble;
}

} // namespace engine
