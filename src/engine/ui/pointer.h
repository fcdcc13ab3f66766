#pragma once

#include "engine/core/math.h"

#include <cstdint>

namespace engine {

// Pointer id of the desktop mouse; touches use their finger ids (never negative).
constexpr int64_t MousePointerId = -1;

enum class PointerPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

// One raw pointer event from the platform, in screen pixels (bottom-left origin).
struct PointerEvent {
    int64_t pointerId = MousePointerId;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position{0, 0};
};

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
