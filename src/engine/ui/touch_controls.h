#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/ui/pointer.h"
#include "engine/ui/stick_arrows.h"

#include <array>
#include <optional>
#include <string>

namespace engine {

class RectTransform;

// An on-screen control of the touch kit: it feeds the same key codes and axes as the keyboard.
class TouchControl : public Behaviour, public PointerHandler {
public:
    // Writes this frame's keys and axes; called once per frame in the input phase.
    virtual void EmitInput(InputState& state) = 0;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Keys this control holds down, released when it is disabled mid-press.
    virtual void ReleaseHeld(InputState& state) = 0;
};

// A thumb stick. Its value is the thumb's offset from the stick's centre over `radius` (canvas
// units), clamped to the unit circle, with a radial dead zone, fed to "Keyboard Left-Right" (x) and
// "Keyboard Up-Down" (y). Each arrow key is held while the value points that way past `threshold`
// and released below `releaseThreshold`, so the arrow's key-down fires once per crossing even when
// the thumb trembles on the edge. Fixed: the stick stays where it is laid out and a touch must land
// on it. Floating: a touch anywhere on the control's rectangle moves the stick under the finger, and
// it returns to its place on release. Scaling the stick's object scales its radius with it.
class TouchJoystick : public TouchControl {
    KA_COMPONENT(TouchJoystick)
public:
    enum class Mode { Fixed = 0, Floating = 1 };

    Mode GetMode() const { return _mode; }
    void SetMode(Mode mode) { _mode = mode; }
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    float DeadZone() const { return _deadZone; }
    void SetDeadZone(float deadZone) { _deadZone = deadZone; }
    void SetThresholds(float press, float release) {
        _threshold = press, _releaseThreshold = release;
        _arrows.SetThresholds(press, release);
    }
    // The stick's base and thumb images (children moved while dragging); either may be null.
    void SetParts(RectTransform* base, RectTransform* thumb) {
        _base = base, _thumb = thumb, _baseRest.reset();
    }

    // Current value, each axis in -1..1.
    const Vec2& Value() const { return _value; }
    bool IsHeld() const { return _pointer.has_value(); }
    // Screen position of the stick's centre now.
    Vec2 CenterOnScreen() const;
    // Where a finger that landed on the stick's centre slides to for `value` (each axis in -1..1):
    // past the dead zone by as much as the value asks.
    Vec2 PointFor(const Vec2& value) const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data, bool overSelf) override;
    void EmitInput(InputState& state) override;
    void Start() override;
    // Content: "mode" (0 fixed, 1 floating), "radius", "deadZone", "threshold", "releaseThreshold",
    // "base", "thumb" (child objects with rect transforms).
    void Fields(FieldVisitor& visitor) override;

protected:
    void ReleaseHeld(InputState& state) override;

private:
    void Track(const Vec2& screenPoint);
    void PlaceParts();
    float ScreenRadius() const;
    // Screen pixels per canvas unit of the base's and thumb's positions.
    float PartsScale() const;

    Mode _mode = Mode::Fixed;
    float _radius = 100;
    float _deadZone = 0.15f;
    float _threshold = 0.5f;
    float _releaseThreshold = 0.35f;
    Ref<RectTransform> _base, _thumb;
    std::optional<int64_t> _pointer;
    Vec2 _center{0, 0}; // screen pixels while held
    // Where the base rests when no finger is down: taken before the first move, whenever that comes
    // (a touch can arrive in the input phase of the stick's very first frame, before Start).
    std::optional<Vec2> _baseRest;
    Vec2 _value{0, 0};
    Vec2 _thumbOffset{0, 0}; // finger offset over the radius, clamped to the unit circle
    StickArrows _arrows;
};

// A button of the touch kit that holds a key code while a finger is on it (punch, kick, grab, jump,
// defence, power-up). A tap shorter than a frame still gives a key-down and a key-up. While held, the
// image on the same object shows it: its alpha rises to `pressedAlpha` (never below its own) and it
// goes back to the laid-out colour on release.
class TouchButton : public TouchControl {
    KA_COMPONENT(TouchButton)
public:
    int KeyCode() const { return _keyCode; }
    void SetKeyCode(int code) { _keyCode = code; }
    bool IsHeld() const { return _pointer.has_value(); }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data, bool overSelf) override;
    void EmitInput(InputState& state) override;
    // Content: "key" (a key name such as "Z" or a code number), "pressedAlpha" (0..1).
    void Fields(FieldVisitor& visitor) override;

protected:
    void ReleaseHeld(InputState& state) override;

private:
    void ShowPressed(bool pressed);

    float _pressedAlpha = 0.75f;
    bool _shownPressed = false;
    Color _restColor{1, 1, 1, 1};
    int _keyCode = KeyCode::Z;
    std::string _keyName = "Z";
    std::optional<int64_t> _pointer;
    int _pendingPresses = 0;
    bool _pendingRelease = false;
    bool _emittedHeld = false;
};

} // namespace engine
