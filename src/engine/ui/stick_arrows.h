#pragma once

#include "engine/core/math.h"
#include "engine/input/input.h"

#include <array>

namespace engine {

// Turns a stick value into held arrow keys: an arrow goes down when the value points its way past
// `press` and up again below `release`, so the key-down fires once per crossing even when the
// thumb trembles on the edge. Shared by the touch joystick and game controllers.
class StickArrows {
public:
    void SetThresholds(float press, float release) { _press = press, _release = release; }
    void Update(const Vec2& value, InputState& state);
    void ReleaseAll(InputState& state);
    bool Held(int arrowCode) const;

private:
    std::array<bool, 4> _held{}; // up, down, right, left
    float _press = 0.5f;
    float _release = 0.35f;
};

} // namespace engine
