/*
 * Routes pointer events to UI components and lets touch controls write their input. The input
 * source calls Dispatch, which raycasts each press to find a handler, remembers the pair in
 * `_held` and sends that finger's moves and release to the same handler wherever it goes. Touch
 * controls emit after the whole batch, so a press takes effect within the same call. Raycasts and
 * navigation share the canvas list, which is rebuilt on demand and sorted from bottom to top.
 * Controls and screen covers are kept as plain pointers, so they must unregister before they die.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_cover.h"
#include "engine/ui/touch_controls.h"

#include <algorithm>

namespace engine {
namespace {

// Feeds the UI from the input phase, so touch controls act within the frame of the touch.
class UiInputSource : public InputSource {
public:
    // Keeps references, so the UI system and the world must both outlive this source.
    UiInputSource(UiSystem& ui, World& world) : _ui(ui), _world(world) {}
    void Poll(InputState& state, int frame) override {
        (void)frame;
        _ui.Dispatch(_world, state);
    }

private:
    UiSystem& _ui;
    World& _world;
};

// Depth-first in draw order; the last hit is the topmost.
void RaycastTree(const GameObject& object, const Vec2& point, Graphic*& hit) {
    // Skipping here drops the children as well, so nothing under an inactive object can be hit.
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) {
        return;
    }
    for (const auto& component : object.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        // A graphic that fails this test is merely passed over; its children are still searched.
        if (graphic != nullptr && graphic->IsActiveAndEnabled() && graphic->RaycastTarget() &&
            graphic->GetRectTransform().ScreenRect().Contains(point)) {
            hit = graphic;
        }
    }
    // Visited after the object's own graphics, so a child replaces its parent's hit and a later
    // sibling replaces an earlier one.
    for (const Transform* child : object.transform().Children()) {
        RaycastTree(child->gameObject(), point, hit);
    }
}

} // namespace

UiSystem::UiSystem() {
    _queue.reserve(32);
    _dispatching.reserve(32);
    _held.reserve(10);
    _canvases.reserve(16);
    _controls.reserve(16);
    _covers.reserve(4);
}

void UiSystem::QueuePointer(const PointerEvent& event) {
    // Nothing reacts until the next Dispatch.
    _queue.push_back(event);
}

void UiSystem::CancelAllPointers() {
    // The entries stay in `_held` until Dispatch processes these events. Each cancel reuses the
    // finger's last known position.
    for (const Held& held : _held) {
        _queue.push_back(PointerEvent{held.pointerId, PointerPhase::Cancel, held.lastPosition});
    }
}

// Null for a missing or disabled component, or one that handles no pointers, so callers need a
// single check. The cast has to be dynamic because TouchControl, for one, has PointerHandler as a
// second base beside Behaviour.
PointerHandler* UiSystem::HandlerOf(Component* component) {
    return component != nullptr && component->IsActiveAndEnabled() ? dynamic_cast<PointerHandler*>(component)
                                                                   : nullptr;
}

// The result points into `_held`, so adding or erasing an entry invalidates it.
UiSystem::Held* UiSystem::FindHeld(int64_t pointerId) {
    for (Held& held : _held) {
        if (held.pointerId == pointerId) {
            return &held;
        }
    }
    return nullptr;
}

// Tells the handler that its press ended but leaves the entry in `_held`; removing it is the
// caller's job. A handler since destroyed or disabled is skipped. A cancelled press always reports
// false for `overSelf` and needs no raycast.
void UiSystem::Release(Held& held, const Vec2& position, bool cancelled, World& world) {
    Component* target = held.target.Get();
    if (PointerHandler* handler = HandlerOf(target)) {
        bool overSelf = false;
        if (!cancelled) {
            // Over itself when the topmost element under the pointer belongs to the same handler.
            Graphic* hit = Raycast(world, position);
            for (const Transform* t = hit != nullptr ? &hit->gameObject().transform() : nullptr; t != nullptr;
                 t = t->Parent()) {
                if (&t->gameObject() == &target->gameObject()) {
                    overSelf = true;
                    break;
                }
            }
        }
        handler->OnPointerUp(
            PointerEventData{held.pointerId, position, held.pressPosition, position - held.lastPosition},
            overSelf);
    }
}

void UiSystem::Dispatch(World& world, InputState& state) {
    // What the platform backend wrote this frame joins what was queued directly.
    if (state.PointersCancelled()) {
        // Queued ahead of this frame's platform events, so a press arriving together with the
        // cancellation starts fresh instead of being cancelled.
        CancelAllPointers();
    }
    _queue.insert(_queue.end(), state.PointerEvents().begin(), state.PointerEvents().end());
    _dispatching.clear();
    // Handlers may queue events while the loop runs: those land in the other vector and wait for
    // the next Dispatch, leaving the one being walked untouched. Swapping also lets both keep
    // their capacity.
    std::swap(_queue, _dispatching);
    for (const PointerEvent& event : _dispatching) {
        Held* held = FindHeld(event.pointerId);
        switch (event.phase) {
        case PointerPhase::Down: {
            // Any press hides the keyboard focus, even one that hits nothing.
            _navigation.PointerUsed();
            if (held != nullptr) {
                // A lost release (window switched mid-press): end the old press first.
                Release(*held, event.position, true, world);
                // From here `held` no longer refers to this press, and the code below doesn't use
                // it.
                std::erase_if(_held, [&](const Held& h) { return h.pointerId == event.pointerId; });
            }
            Graphic* hit = Raycast(world, event.position);
            Component* target = nullptr;
            // Climbs from the graphic to the nearest ancestor with an enabled handler, so touching
            // a label inside a button presses the button.
            for (const Transform* t = hit != nullptr ? &hit->gameObject().transform() : nullptr;
                 t != nullptr && target == nullptr; t = t->Parent()) {
                for (const auto& component : t->gameObject().Components()) {
                    if (HandlerOf(component.get()) != nullptr) {
                        target = component.get();
                        break;
                    }
                }
            }
            // A press that finds no handler is not recorded, so its later moves and release are
            // ignored, even if they pass over a control.
            if (target != nullptr) {
                // Recorded before the handler runs, so HeldPointerCount already includes this
                // finger during OnPointerDown.
                _held.push_back(
                    Held{event.pointerId, Ref<Component>(target), event.position, event.position});
                HandlerOf(target)->OnPointerDown(
                    PointerEventData{event.pointerId, event.position, event.position, Vec2(0, 0)});
            }
            break;
        }
        case PointerPhase::Move:
            if (held != nullptr) {
                if (PointerHandler* handler = HandlerOf(held->target.Get())) {
                    handler->OnDrag(PointerEventData{event.pointerId, event.position, held->pressPosition,
                                                     event.position - held->lastPosition});
                }
                // Updated even when the handler is disabled, so that a handler enabled again
                // mid-drag doesn't get one large jump as its delta.
                held->lastPosition = event.position;
            }
            break;
        case PointerPhase::Up:
        case PointerPhase::Cancel:
            if (held != nullptr) {
                Release(*held, event.position, event.phase == PointerPhase::Cancel, world);
                std::erase_if(_held, [&](const Held& h) { return h.pointerId == event.pointerId; });
            }
            break;
        }
    }
    // Zeroed before the controls emit, so a stick that is still registered can write its own value
    // over the zeros.
    if (_resetAxes) {
        _resetAxes = false;
        state.SetAxis(Axis::LeftRight, 0);
        state.SetAxis(Axis::UpDown, 0);
    }
    // Runs on every Dispatch, with or without events, because held sticks must keep writing their
    // axes.
    for (TouchControl* control : _controls) {
        control->EmitInput(state);
    }
}

Graphic* UiSystem::Raycast(World& world, const Vec2& screenPoint) {
    CollectCanvases(world);
    // Canvases are sorted bottom to top, so walking backwards makes the uppermost one with a hit
    // decide.
    for (auto it = _canvases.rbegin(); it != _canvases.rend(); ++it) {
        Graphic* hit = nullptr;
        RaycastTree((*it)->gameObject(), screenPoint, hit);
        if (hit != nullptr && CanvasGroup::AllowsPointers(hit->gameObject())) {
            return hit;
        }
        if (hit != nullptr) {
            // A locked group still blocks what lies under it, as a modal popup should.
            return nullptr;
        }
    }
    return nullptr;
}

void UiSystem::CollectCanvases(World& world) {
    _canvases.clear();
    // The world keeps this search between changes of the scene's make-up; an object's first canvas
    // alone stands for it, and only an active, enabled one counts.
    world.FindObjectsOfType(_found);
    for (Canvas* canvas : _found) {
        const GameObject* object = &canvas->gameObject();
        // With several canvases on one object, GetComponent returns the first, and the others are
        // dropped here.
        if (!canvas->IsActiveAndEnabled() || object->GetComponent<Canvas>() != canvas) {
            continue;
        }
        // A canvas inside another draws as part of it.
        const Transform* parent = object->transform().Parent();
        // The search starts at the parent, since starting at the object itself would find this
        // very canvas.
        if (parent != nullptr && parent->gameObject().GetComponentInParent<Canvas>() != nullptr) {
            continue;
        }
        _canvases.push_back(canvas);
    }
    // Insertion sort: stable, allocation-free, and there are only a handful of canvases.
    for (size_t i = 1; i < _canvases.size(); ++i) {
        // Only a strictly greater order moves, so equal ones keep the order in which they were
        // found: 2, 0, 2 becomes 0, 2, 2 with the two 2s unswapped.
        for (size_t j = i; j > 0 && _canvases[j - 1]->SortOrder() > _canvases[j]->SortOrder(); --j) {
            std::swap(_canvases[j - 1], _canvases[j]);
        }
    }
}

// A purely geometric test over registered controls: it ignores canvas order, groups and anything
// drawn above them.
bool UiSystem::ControlCovers(const Vec2& screenPoint) const {
    return std::any_of(_controls.begin(), _controls.end(), [&screenPoint](const TouchControl* control) {
        const auto* rect = control->GetComponent<RectTransform>();
        return rect != nullptr && rect->ScreenRect().Contains(screenPoint);
    });
}

void UiSystem::RegisterControl(TouchControl& control) {
    // A duplicate entry would make the control emit twice per Dispatch.
    if (std::find(_controls.begin(), _controls.end(), &control) == _controls.end()) {
        _controls.push_back(&control);
    }
}

void UiSystem::UnregisterControl(TouchControl& control) {
    // Does nothing when the control is absent, so both OnDisable and OnDestroy may call it.
    std::erase(_controls, &control);
}

// Shrinks the screen's safe area vertically by the registered covers. For an area from 0 to 1000,
// a cover spanning 0 to 100 raises the bottom to 100 and one spanning 900 to 1000 lowers the top
// to 900, leaving a height of 800. The sides are never changed.
Rect UiSystem::SafeArea() const {
    const Rect safe = Screen::SafeArea();
    float bottom = safe.y, top = safe.y + safe.height;
    // Edges within a pixel count as touching: layouts come out in fractional pixels.
    constexpr float Touch = 1;
    for (const ScreenCover* cover : _covers) {
        const RectTransform* rect = cover->GetComponent<RectTransform>();
        const Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
        // Covers without a rect transform, or on a canvas that itself fits the safe area, take
        // nothing away.
        if (rect == nullptr || (canvas != nullptr && canvas->FitsSafeArea())) {
            continue;
        }
        const Rect covered = rect->ScreenRect();
        if (covered.width <= 0 || covered.height <= 0) {
            continue;
        }
        // The bottom edge is tested first, so a cover reaching both edges counts as a bottom one
        // and leaves no height. A cover touching neither edge is ignored.
        if (covered.y <= safe.y + Touch) {
            bottom = std::max(bottom, covered.y + covered.height);
        } else if (covered.y + covered.height >= safe.y + safe.height - Touch) {
            top = std::min(top, covered.y);
        }
    }
    // Covers that meet leave an empty strip at the bottom rather than an upside-down area.
    bottom = std::min(bottom, safe.y + safe.height);
    // If the bottom has risen to 700 and the top has dropped to 600, the top becomes 700 and the
    // height 0.
    top = std::max(top, bottom);
    return Rect{safe.x, bottom, safe.width, top - bottom};
}

void UiSystem::RegisterCover(ScreenCover& cover) {
    if (std::find(_covers.begin(), _covers.end(), &cover) == _covers.end()) {
        _covers.push_back(&cover);
    }
}

void UiSystem::UnregisterCover(ScreenCover& cover) {
    std::erase(_covers, &cover);
}

void UiSystem::BeginFrame(World& world) {
    if (const InputSystem* input = world.GetSystem<InputSystem>()) {
        _navigation.Update(world, *this, input->State());
    }
}

void UiSystem::EndFrame(World& world) {
    // Refreshes the sorted list at the end of the frame, so it reflects canvases added, removed or
    // disabled since the last raycast.
    CollectCanvases(world);
}

void UiSystem::SceneChanged(World& world) {
    // What survives the change (a persistent canvas) must not keep a finger that will never lift;
    // handlers that went with the old scene read as null and are skipped.
    std::vector<Held> held = std::move(_held);
    // Emptied before any handler is called, so they see no held pointers. The explicit clear
    // matters because a moved-from vector has no guaranteed content.
    _held.clear();
    for (Held& h : held) {
        // Released as cancelled at the last known position, so no raycast runs into the changing
        // scene.
        Release(h, h.lastPosition, true, world);
    }
    // Comes last, so it also drops anything the handlers queued while being released.
    _queue.clear();
}

int UiSystem::HeldPointerCount() const {
    return static_cast<int>(_held.size());
}

// May be called repeatedly: the input source is added only along with a new UI system, so a second
// call can't make Dispatch run twice per poll. The input system is created here if the world has
// none yet.
UiSystem& InstallUi(World& world) {
    UiSystem* ui = world.GetSystem<UiSystem>();
    if (ui == nullptr) {
        ui = &world.AddSystem<UiSystem>();
        InputSystem* input = world.GetSystem<InputSystem>();
        if (input == nullptr) {
            input = &world.AddSystem<InputSystem>();
        }
        input->AddSource(std::make_unique<UiInputSource>(*ui, world));
    }
    return *ui;
}

} // namespace engine
