/*
 * Moves a focus between buttons from key presses and clicks the focused one. Each Update turns
 * key-downs into a submit, a cancel or one direction, then rebuilds the list of reachable buttons
 * and checks the focus against it before acting. Whether the focus is in use is kept in
 * `_navigating`; its last position in `_focusedAt` outlives the button's place on screen. While
 * navigation is idle and no relevant key went down, Update stops before the costly collection.
 */
#include "engine/ui/ui_navigation.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

Rect ScreenRectOf(const Button& button) {
    const auto* rect = button.GetComponent<RectTransform>();
    return rect != nullptr ? rect->ScreenRect() : Rect{};
}

// An object counts as inside itself, so a graphic on the button's own object qualifies too.
bool IsInside(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
        if (&t->gameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

void CollectButtons(const GameObject& object, std::vector<Button*>& out) {
    // An inactive or destroyed object cuts off its whole subtree.
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) {
        return;
    }
    if (auto* button = object.GetComponent<Button>()) {
        out.push_back(button);
    }
    for (const Transform* child : object.transform().Children()) {
        CollectButtons(child->gameObject(), out);
    }
}

} // namespace

UiNavigation::UiNavigation() {
    _found.reserve(64);
    _candidates.reserve(64);
}

Button* UiNavigation::Focused() const {
    return _focused.Get();
}

void UiNavigation::PointerUsed() {
    // The next arrow or Enter will only show the focus again, not act.
    _navigating = false;
    Focus(nullptr);
}

void UiNavigation::CollectCandidates(World& world, UiSystem& ui) {
    _candidates.clear();
    _found.clear();
    ui.CollectCanvases(world);
    // All buttons are gathered before any is tested, because each Raycast below rebuilds the UI
    // system's canvas list and must not do so while it is being walked.
    for (Canvas* canvas : ui.SortedCanvases()) {
        CollectButtons(canvas->gameObject(), _found);
    }
    for (Button* button : _found) {
        if (!button->IsActiveAndEnabled() || !button->IsInteractable() || !button->Navigable()) {
            continue;
        }
        const Rect rect = ScreenRectOf(*button);
        if (rect.width <= 0 || rect.height <= 0) {
            continue;
        }
        // Within reach when a finger on its middle would land on it, not on a popup above it.
        const Graphic* hit = ui.Raycast(world, rect.Center());
        // The topmost graphic may be a child of the button, such as a label, so ancestry is tested
        // rather than equality.
        if (hit != nullptr && IsInside(hit->gameObject(), button->gameObject())) {
            _candidates.push_back(button);
        }
    }
}

void UiNavigation::Focus(Button* button) {
    // Refocusing the same button skips the off step, so it gets no false in between.
    if (Button* old = _focused.Get(); old != nullptr && old != button) {
        old->SetFocused(false);
    }
    _focused = button;
    if (button != nullptr) {
        button->SetFocused(true);
        // Remembered so that a button that drops out of reach can hand the focus to its nearest
        // neighbour. Clearing the focus leaves the old point in place.
        _focusedAt = ScreenRectOf(*button).Center();
    }
}

Button* UiNavigation::Largest() const {
    Button* best = nullptr;
    float bestArea = 0;
    for (Button* button : _candidates) {
        const Rect r = ScreenRectOf(*button);
        // The strict comparison keeps the first of equally large buttons, in canvas and hierarchy
        // order.
        if (r.width * r.height > bestArea) {
            bestArea = r.width * r.height;
            best = button;
        }
    }
    return best;
}

Button* UiNavigation::Nearest(const Vec2& from) const {
    Button* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Button* button : _candidates) {
        const float d = glm::length(ScreenRectOf(*button).Center() - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = button;
        }
    }
    return best;
}

Button* UiNavigation::Toward(const Vec2& direction) const {
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    const Button* current = _focused.Get();
    for (Button* button : _candidates) {
        if (button == current) {
            continue;
        }
        // Measured from where the focus was placed, not from the button's present rectangle.
        const Vec2 to = ScreenRectOf(*button).Center() - _focusedAt;
        const float along = glm::dot(to, direction);
        // The direction has unit length, so the dot product is the distance ahead and this cross
        // product the distance to the side.
        const float across = std::abs(to.x * direction.y - to.y * direction.x);
        // Ahead, and more ahead than aside: the next button that way, not one on another row.
        if (along <= 1 || across > along * 2) {
            continue;
        }
        // Sideways distance costs double: a button 100 straight ahead scores 100 and beats one 60
        // ahead and 30 aside, which scores 120.
        const float score = along + across * 2;
        if (score < bestScore) {
            bestScore = score;
            best = button;
        }
    }
    return best;
}

Button* UiNavigation::CancelButton() const {
    // The first in candidate order wins if several are marked as cancel.
    for (Button* button : _candidates) {
        if (button->IsCancel()) {
            return button;
        }
    }
    return nullptr;
}

void UiNavigation::Update(World& world, UiSystem& ui, const InputState& state) {
    const bool submit = state.GetKeyDown(KeyCode::Return) || state.GetKeyDown(SubmitPadKey);
    const bool cancel = state.GetKeyDown(KeyCode::Escape) || state.GetKeyDown(CancelPadKey);
    Vec2 direction(0, 0);
    // One direction per frame; when several arrows go down together, up wins, then down, left and
    // right.
    if (state.GetKeyDown(KeyCode::UpArrow)) {
        direction = Vec2(0, 1);
    } else if (state.GetKeyDown(KeyCode::DownArrow)) {
        direction = Vec2(0, -1);
    } else if (state.GetKeyDown(KeyCode::LeftArrow)) {
        direction = Vec2(-1, 0);
    } else if (state.GetKeyDown(KeyCode::RightArrow)) {
        direction = Vec2(1, 0);
    }
    const bool moved = direction != Vec2(0, 0);
    _cancelTaken = false;
    if (!_navigating && !moved && !submit && !cancel && _focused.Get() == nullptr) {
        return;
    }
    CollectCandidates(world, ui);
    Button* focused = _focused.Get();
    // Checked on every pass, since a popup can cover the focused button or a screen can disable it
    // between frames.
    const bool focusValid =
        focused != nullptr && std::find(_candidates.begin(), _candidates.end(), focused) != _candidates.end();
    if (!focusValid) {
        // The screen changed under the focus: it goes to what now lies nearest, or to the main action.
        Focus(_navigating && focused != nullptr ? Nearest(_focusedAt) : nullptr);
        // Read again because Focus may have chosen another button or none.
        focused = _focused.Get();
    }
    // Cancel works without a visible focus and outranks the other keys. The frame ends here even
    // when no cancel button is in reach.
    if (cancel) {
        if (Button* back = CancelButton()) {
            // Set before the click, so code run by it already sees CancelTaken as true.
            _cancelTaken = true;
            back->Click();
        }
        return;
    }
    if (!moved && !submit) {
        return;
    }
    if (!_navigating || focused == nullptr) {
        // The first key shows where the focus is; it presses nothing yet. With nothing to focus
        // (the fight), the keys are the game's alone.
        Focus(focused != nullptr ? focused : Largest());
        // Stays false when there was no candidate, so the next key tries again from the start.
        _navigating = _focused.Get() != nullptr;
        return;
    }
    if (submit) {
        // Submit outranks an arrow pressed in the same frame. With no button in the arrow's
        // direction, the focus stays put.
        focused->Click();
    } else if (Button* next = Toward(direction)) {
        Focus(next);
    }
}

} // namespace engine
