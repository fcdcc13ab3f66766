#pragma once

#include "engine/input/input.h"

#include <vector>

namespace testing_support {

// Presses keys the way a keyboard does: down in one frame, up in the next.
class KeyTaps : public engine::InputSource {
public:
    void Tap(int key) { _queued.push_back(key); }
    void Poll(engine::InputState& state, int frame) override {
        (void)frame;
        for (const int key : _releasing) {
            state.ReleaseKey(key);
        }
        _releasing = _queued;
        for (const int key : _queued) {
            state.PressKey(key);
        }
        _queued.clear();
    }

private:
    std::vector<int> _queued;
    std::vector<int> _releasing;
};

} // namespace testing_support
