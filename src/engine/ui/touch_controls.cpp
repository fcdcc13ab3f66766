/*
 * Turns finger events into keys and axes for on-screen sticks and buttons. An enabled control
 * registers with the UI system, which delivers pointer events first and calls EmitInput
 * afterwards. Pointer handlers therefore just record state (the owning finger, the stick value,
 * pending presses), and EmitInput writes it to the input. Each control belongs to one finger at a
 * time through `_pointer`. Disabling a control takes a separate path, ReleaseHeld, because an
 * unregistered control gets no further EmitInput call in which to let go.
 */
#include "engine/ui/touch_controls.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace engine {
namespace {

// Null when the world has no input system, so callers must check before writing keys.
InputState* WorldInput(const Component& component) {
    InputSystem* input = component.GetWorld().GetSystem<InputSystem>();
    return input != nullptr ? &input->State() : nullptr;
}

} // namespace

void TouchControl::OnEnable() {
    if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) {
        ui->RegisterControl(*this);
    }
}

void TouchControl::OnDisable() {
    // A control switched off under a finger (the joystick setting changed) must not leave keys held.
    if (InputState* state = WorldInput(*this)) {
        // Must come before unregistering: this is the control's last chance to write key releases.
        ReleaseHeld(*state);
    }
    if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) {
        ui->UnregisterControl(*this);
    }
}

void TouchControl::OnDestroy() {
    if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) {
        // Repeats OnDisable's step harmlessly, since unregistering an absent control changes
        // nothing. It keeps a dead control out of the list that Dispatch walks.
        ui->UnregisterControl(*this);
    }
}

// --- joystick ---

float TouchJoystick::PartsScale() const {
    // The stick's own scale counts: the player's layout may have made it larger or smaller.
    if (const RectTransform* base = _base.Get()) {
        // The base's scale is preferred because the base is what gets moved. Without one, the
        // stick's own rect and local scale stand in, then the canvas factor, then 1.
        return base->PositionScale().x;
    }
    if (const RectTransform* own = gameObject().GetComponent<RectTransform>()) {
        return own->PositionScale().x * transform().LocalScale().x;
    }
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    return canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
}

float TouchJoystick::ScreenRadius() const {
    // The floor of one pixel keeps Track's division finite when the radius or scale is zero.
    return std::max(_radius * PartsScale(), 1.0f);
}

Vec2 TouchJoystick::CenterOnScreen() const {
    // While held, the centre is the one fixed at the press. Reading the base's rectangle instead
    // would make it depend on where the floating base has been moved.
    if (_pointer) {
        return _center;
    }
    if (const RectTransform* base = _base.Get()) {
        return base->ScreenRect().Center();
    }
    const RectTransform* own = gameObject().GetComponent<RectTransform>();
    return own != nullptr ? own->ScreenRect().Center() : Vec2(0, 0);
}

// The inverse of Track. With a dead zone of 0.15, a value of length 0.5 needs a reach of 0.15 +
// 0.5 * 0.85 = 0.575 radii, which Track maps back to (0.575 - 0.15) / 0.85 = 0.5. A zero value
// gives the centre itself and avoids normalizing a zero vector.
Vec2 TouchJoystick::PointFor(const Vec2& value) const {
    const float length = std::min(glm::length(value), 1.0f);
    if (length <= 0) {
        return CenterOnScreen();
    }
    const float deadZone = std::clamp(_deadZone, 0.0f, 0.95f);
    const float reach = deadZone + length * (1 - deadZone);
    return CenterOnScreen() + glm::normalize(value) * reach * ScreenRadius();
}

void TouchJoystick::Start() {
    if (const RectTransform* base = _base.Get(); base != nullptr && !_baseRest) {
        _baseRest = base->AnchoredPosition();
    }
}

void TouchJoystick::OnPointerDown(const PointerEventData& data) {
    if (_pointer) {
        return; // one thumb per stick; a second finger is ignored
    }
    // Read before `_pointer` is set, because from then on CenterOnScreen returns `_center`, which
    // still belongs to the previous press.
    const Vec2 restCenter = CenterOnScreen();
    _pointer = data.pointerId;
    if (_mode == Mode::Floating) {
        _center = data.position;
        if (RectTransform* base = _base.Get()) {
            if (!_baseRest) {
                _baseRest = base->AnchoredPosition();
            }
            // Converts the finger's screen offset to canvas units: at scale 2, a touch 60 pixels
            // right of the resting centre moves the base by 30. The offset is added to the rest
            // position, so presses don't accumulate drift.
            base->SetAnchoredPosition(*_baseRest +
                                      (data.position - restCenter) / std::max(PartsScale(), 1e-3f));
        }
    } else {
        _center = restCenter;
    }
    // A floating stick starts at zero here, since its centre is the touch point. A fixed one takes
    // a value at once if touched off centre.
    Track(data.position);
}

void TouchJoystick::OnDrag(const PointerEventData& data) {
    // An empty `_pointer` equals no id, so drags are ignored while nothing holds the stick.
    if (_pointer == data.pointerId) {
        Track(data.position);
    }
}

void TouchJoystick::OnPointerUp(const PointerEventData& data, bool overSelf) {
    (void)overSelf;
    if (_pointer != data.pointerId) {
        return;
    }
    // Cleared before PlaceParts, which uses it to decide that thumb and base go back to rest.
    _pointer.reset();
    _value = Vec2(0, 0);
    _thumbOffset = Vec2(0, 0);
    PlaceParts();
}

void TouchJoystick::Track(const Vec2& screenPoint) {
    Vec2 offset = (screenPoint - _center) / ScreenRadius();
    const float length = glm::length(offset);
    // Beyond the rim only the direction is kept, so dragging further changes the angle but not the
    // strength.
    if (length > 1) {
        offset /= length;
    }
    _thumbOffset = offset;
    const float clamped = std::min(length, 1.0f);
    // Capped below 1 so that 1 - deadZone can't be zero. The lower bound of 0 sends a finger
    // exactly on the centre to the zero branch, before the division by `clamped`.
    const float deadZone = std::clamp(_deadZone, 0.0f, 0.95f);
    // Rescaled past the dead zone so the value still reaches 1 at the rim.
    _value = clamped <= deadZone ? Vec2(0, 0) : offset / clamped * ((clamped - deadZone) / (1 - deadZone));
    PlaceParts();
}

void TouchJoystick::PlaceParts() {
    if (RectTransform* thumb = _thumb.Get()) {
        // The thumb follows the finger to the rim, dead zone or not, so it never looks stuck.
        thumb->SetAnchoredPosition(_pointer ? _thumbOffset * _radius : Vec2(0, 0));
    }
    if (!_pointer && _mode == Mode::Floating && _baseRest) {
        if (RectTransform* base = _base.Get()) {
            base->SetAnchoredPosition(*_baseRest);
        }
    }
}

void TouchJoystick::EmitInput(InputState& state) {
    // Written on every call, zero included, so the axes centre on the first call after the finger
    // lifts.
    state.SetAxis(Axis::LeftRight, _value.x);
    state.SetAxis(Axis::UpDown, _value.y);
    _arrows.Update(_value, state);
}

void TouchJoystick::ReleaseHeld(InputState& state) {
    _arrows.ReleaseAll(state);
    // A deflected stick leaves its last value in the axes, and once unregistered it can't
    // overwrite it. The UI system zeroes them in its next Dispatch, before the remaining controls
    // emit.
    if (_value != Vec2(0, 0)) {
        if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) {
            ui->ResetStickAxes();
        }
    }
    _pointer.reset();
    _value = Vec2(0, 0);
    _thumbOffset = Vec2(0, 0);
    PlaceParts();
}

void TouchJoystick::Fields(FieldVisitor& visitor) {
    int mode = static_cast<int>(_mode);
    visitor.Field("mode", mode);
    visitor.Field("radius", _radius);
    visitor.Field("deadZone", _deadZone);
    visitor.Field("threshold", _threshold);
    visitor.Field("releaseThreshold", _releaseThreshold);
    visitor.Field("base", _base);
    visitor.Field("thumb", _thumb);
    if (visitor.IsReading()) {
        // Any number other than 1 reads as Fixed.
        _mode = mode == 1 ? Mode::Floating : Mode::Fixed;
        _radius = std::max(_radius, 1.0f);
        _threshold = std::clamp(_threshold, 0.05f, 1.0f);
        // Without hysteresis the arrows would chatter; keep release strictly below press.
        _releaseThreshold = std::clamp(_releaseThreshold, 0.0f, _threshold * 0.9f);
        // Passed on after both clamps, so the arrows get the corrected pair: a press threshold of
        // 0.5 limits release to 0.45.
        _arrows.SetThresholds(_threshold, _releaseThreshold);
    }
}

// --- button ---

void TouchButton::OnPointerDown(const PointerEventData& data) {
    if (!_pointer) {
        _pointer = data.pointerId;
        ++_pendingPresses;
    }
}

void TouchButton::OnPointerUp(const PointerEventData& data, bool overSelf) {
    (void)overSelf; // a finger sliding off still lets go of the key when it lifts
    if (_pointer == data.pointerId) {
        _pointer.reset();
        // Only noted here; EmitInput sends the key-up, after any press still waiting.
        _pendingRelease = true;
    }
}

void TouchButton::EmitInput(InputState& state) {
    // Presses go out before releases, so a tap that begins and ends within one batch of events
    // still yields both. Several taps in one batch merge into a single press.
    if (_pendingPresses > 0) {
        _pendingPresses = 0;
        _emittedHeld = true;
        state.PressKey(_keyCode);
    }
    if (_pendingRelease) {
        _pendingRelease = false;
        // If a finger has landed again since the lift, the key stays down and this release is
        // dropped.
        if (!_pointer && _emittedHeld) {
            _emittedHeld = false;
            state.ReleaseKey(_keyCode);
        }
    }
    ShowPressed(_pointer.has_value());
}

void TouchButton::ShowPressed(bool pressed) {
    // Acting on changes alone protects `_restColor`: a second pressed call would save the raised
    // alpha as the resting one.
    if (pressed == _shownPressed) {
        return;
    }
    Graphic* graphic = GetComponent<Graphic>();
    if (graphic == nullptr) {
        return;
    }
    _shownPressed = pressed;
    if (pressed) {
        _restColor = graphic->GetColor();
        Color shown = _restColor;
        // With a pressed alpha of 0.75, a resting 0.4 rises to 0.75 while 0.9 stays as it is.
        shown.a = std::max(shown.a, _pressedAlpha);
        graphic->SetColor(shown);
    } else {
        graphic->SetColor(_restColor);
    }
}

void TouchButton::ReleaseHeld(InputState& state) {
    ShowPressed(false);
    // A press that was never emitted needs no key-up; clearing the pending state below discards
    // it.
    if (_emittedHeld) {
        state.ReleaseKey(_keyCode);
    }
    _emittedHeld = false;
    _pendingPresses = 0;
    _pendingRelease = false;
    _pointer.reset();
}

void TouchButton::Fields(FieldVisitor& visitor) {
    // Refreshed from the code first, so a visitor that writes gets the name of the current key.
    _keyName = KeyName(_keyCode);
    visitor.Field("key", _keyName);
    visitor.Field("pressedAlpha", _pressedAlpha);
    if (visitor.IsReading()) {
        _pressedAlpha = std::clamp(_pressedAlpha, 0.0f, 1.0f);
        // Accepts codes strictly between 0 and MaxCode; anything else is logged and leaves the
        // previous key in place.
        if (std::optional<int> code = ParseKey(_keyName); code && *code > 0 && *code < KeyCode::MaxCode) {
            _keyCode = *code;
        } else {
            Log::Error("TouchButton: unknown key \"" + _keyName + "\", keeping " + KeyName(_keyCode));
        }
    }
}

} // namespace engine
