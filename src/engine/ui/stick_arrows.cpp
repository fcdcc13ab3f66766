/*
 * Compares a stick value with four directions and keeps a held flag for each, sending key events
 * only when a flag changes.
 */
#include "engine/ui/stick_arrows.h"

namespace engine {
namespace {

struct ArrowDirection {
    int code;
    Vec2 direction;
};
// The order must match `_held`, since both are indexed together.
constexpr ArrowDirection Arrows[4] = {{KeyCode::UpArrow, {0, 1}},
                                      {KeyCode::DownArrow, {0, -1}},
                                      {KeyCode::RightArrow, {1, 0}},
                                      {KeyCode::LeftArrow, {-1, 0}}};

} // namespace

void StickArrows::Update(const Vec2& value, InputState& state) {
    for (int i = 0; i < 4; ++i) {
        const float along = glm::dot(value, Arrows[i].direction);
        // With 0.5 and 0.35, a value of 0.4 presses nothing new but keeps a held arrow down; a
        // diagonal can hold two.
        if (!_held[i] && along >= _press) {
            _held[i] = true;
            state.PressKey(Arrows[i].code);
        } else if (_held[i] && along < _release) {
            _held[i] = false;
            state.ReleaseKey(Arrows[i].code);
        }
    }
}

void StickArrows::ReleaseAll(InputState& state) {
    for (int i = 0; i < 4; ++i) {
        if (_held[i]) {
            _held[i] = false;
            state.ReleaseKey(Arrows[i].code);
        }
    }
}

bool StickArrows::Held(int arrowCode) const {
    for (int i = 0; i < 4; ++i) {
        if (Arrows[i].code == arrowCode) {
            return _held[i];
        }
    }
    return false;
}

} // namespace engine
