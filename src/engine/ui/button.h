#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {

// A clickable element: a pointer that goes down and comes up over it clicks it, when it and every
// canvas group above it are interactable. Handlers run in the order they were added.
class Button : public Behaviour, public PointerHandler {
    KA_COMPONENT(Button)
public:
    using ClickHandler = std::function<void()>;
    // Returns an id for RemoveClickHandler.
    int AddClickHandler(ClickHandler handler);
    void RemoveClickHandler(int id);
    void RemoveAllClickHandlers();

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // Interactable here and in the canvas groups above.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressedBy.has_value(); }
    // Keyboard and controller navigation: a button that takes part can hold the focus (drawn as a
    // frame), which the arrows or the stick move and Enter or A presses; a "cancel" button is what
    // Escape or B presses on its screen.
    bool Navigable() const { return _navigation; }
    void SetNavigable(bool navigable) { _navigation = navigable; }
    bool IsCancel() const { return _cancel; }
    void SetCancel(bool cancel) { _cancel = cancel; }
    bool Focused() const { return _focused; }
    void SetFocused(bool focused) { _focused = focused; }

    // Runs the handlers as a click would (when interactable); menus and tests use it directly.
    void Click();

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data, bool overSelf) override;
    void OnDisable() override;
    // Content: "interactable", "navigation" (default true), "cancel" (default false).
    void Fields(FieldVisitor& visitor) override;

private:
    struct Entry {
        int id;
        ClickHandler handler;
    };
    std::vector<Entry> _handlers;
    int _nextId = 1;
    bool _interactable = true;
    bool _navigation = true;
    bool _cancel = false;
    bool _focused = false;
    std::optional<int64_t> _pressedBy;
};

} // namespace engine
