#pragma once

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_navigation.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class PointerHandler;
class ScreenCover;
class TouchControl;

// Routes pointers (mouse and touches) to the UI and lets the touch controls feed the input state.
// The platform queues raw pointer events at any time; they are dispatched in the frame's input phase
// (as an input source), so a touch-control press is visible to the same frame's Update.
class UiSystem : public EngineSystem {
public:
    UiSystem();

    // Called by the platform (or a test) with screen pixels, bottom-left origin.
    void QueuePointer(const PointerEvent& event);
    // What was queued directly since the last dispatch (a recording keeps it as input).
    const std::vector<PointerEvent>& Queued() const { return _queue; }
    // Releases every held pointer (focus lost): each capturer gets a cancelled release.
    void CancelAllPointers();

    // Dispatches the queued events and runs the touch controls. Called by the input source.
    void Dispatch(World& world, InputState& state);

    // The topmost raycast-target graphic under a screen point that accepts pointers, or null.
    Graphic* Raycast(World& world, const Vec2& screenPoint);
    // Canvases to draw, in sort order (filled by EndFrame; reused without allocating).
    const std::vector<Canvas*>& SortedCanvases() const { return _canvases; }
    void CollectCanvases(World& world);

    // Keyboard and controller navigation, once every input source has written the frame's keys.
    void BeginFrame(World& world) override;
    void EndFrame(World& world) override;
    const UiNavigation& Navigation() const { return _navigation; }
    void SceneChanged(World& world) override;
    int HeldPointerCount() const;

    // Touch controls announce themselves while enabled.
    void RegisterControl(TouchControl& control);
    // True when an enabled touch control's rectangle covers the screen point (pixels, bottom-left
    // origin): what lies there is hidden under the control.
    bool ControlCovers(const Vec2& screenPoint) const;
    void UnregisterControl(TouchControl& control);
    // The screen's safe area less the strips that active covers (a banner) take from its bottom and
    // top; in screen pixels, origin bottom-left.
    Rect SafeArea() const;
    void RegisterCover(ScreenCover& cover);
    void UnregisterCover(ScreenCover& cover);
    // A stick switched off mid-push: its axes go back to 0 in the next input phase (an axis written
    // between frames would lose against the value already written this frame).
    void ResetStickAxes() { _resetAxes = true; }

private:
    struct Held {
        int64_t pointerId;
        Ref<Component> target; // the handler's component
        Vec2 pressPosition;
        Vec2 lastPosition;
    };
    Held* FindHeld(int64_t pointerId);
    void Release(Held& held, const Vec2& position, bool cancelled, World& world);
    static PointerHandler* HandlerOf(Component* component);

    std::vector<PointerEvent> _queue;
    std::vector<PointerEvent> _dispatching;
    std::vector<Held> _held;
    std::vector<Canvas*> _canvases;
    std::vector<Canvas*> _found; // every canvas of the active scene, kept for its room
    std::vector<TouchControl*> _controls;
    std::vector<ScreenCover*> _covers;
    bool _resetAxes = false;
    UiNavigation _navigation;
};

// Installs the UI: the UiSystem and its input source (an InputSystem is added when missing).
UiSystem& InstallUi(World& world);
// Registers every UI component (rect transform, canvas, groups, images, texts, buttons, touch kit).
void RegisterUiComponents();

} // namespace engine
