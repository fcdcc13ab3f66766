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

} // namespace engine
