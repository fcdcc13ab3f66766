/*
 * Turns a press and release by the same pointer into a click that runs the registered handlers.
 * OnPointerDown records the pressing pointer, and OnPointerUp forgets it and calls Click if it is
 * still over the button. Click checks usability again, so a button locked during the press does
 * not fire.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

#include <algorithm>

namespace engine {

int Button::AddClickHandler(ClickHandler handler) {
    // Ids are not reused, so removing by a stale id does nothing.
    const int id = _nextId++;
    _handlers.push_back(Entry{id, std::move(handler)});
    return id;
}

void Button::RemoveClickHandler(int id) {
    std::erase_if(_handlers, [id](const Entry& entry) { return entry.id == id; });
}

void Button::RemoveAllClickHandlers() {
    _handlers.clear();
}

bool Button::IsInteractable() const {
    return _interactable && CanvasGroup::AllowsPointers(gameObject());
}

void Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    // A handler may add or remove handlers (a menu rebinding itself): run the list as it was.
    const std::vector<Entry> handlers = _handlers;
    for (const Entry& entry : handlers) {
        if (entry.handler) {
            entry.handler();
        }
    }
}

void Button::OnPointerDown(const PointerEventData& data) {
    // While one pointer holds the button, a second one is ignored.
    if (!_pressedBy && IsInteractable()) {
        _pressedBy = data.pointerId;
    }
}

void Button::OnPointerUp(const PointerEventData& data, bool overSelf) {
    if (_pressedBy != data.pointerId) {
        return;
    }
    // Cleared before Click, so handlers already see the button as unpressed.
    _pressedBy.reset();
    if (overSelf) {
        Click();
    }
}

void Button::OnDisable() {
    // A release arriving after this matches no pointer and cannot click.
    _pressedBy.reset();
    _focused = false;
}

void Button::Fields(FieldVisitor& visitor) {
    visitor.Field("interactable", _interactable);
    visitor.Field("navigation", _navigation);
    visitor.Field("cancel", _cancel);
}

} // namespace engine
