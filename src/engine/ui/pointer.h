#pragma once

#include "engine/core/math.h"
#include "engine/input/pointer_event.h"

#include <cstdint>

namespace engine {

// What a UI handler is told about a pointer.
struct PointerEventData {
    int64_t pointerId = MousePointerId;
    Vec2 position{0, 0};      // now, screen pixels
    Vec2 pressPosition{0, 0}; // where it went down
    Vec2 delta{0, 0};         // since the last event
};

// Implemented by UI components that react to pointers. The element hit on the way down captures the
// pointer: it gets the drags and the release (with `overSelf` telling whether the pointer is still
// over it) even when the pointer has moved away. A cancelled pointer (focus lost) is released with
// `overSelf` false.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) { (void)data; }
    virtual void OnDrag(const PointerEventData& data) { (void)data; }
    virtual void OnPointerUp(const PointerEventData& data, bool overSelf) { (void)data, (void)overSelf; }
};

} // namespace engine
