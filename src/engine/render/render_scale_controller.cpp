#include "engine/render/render_scale_controller.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderScaleController::RenderScaleController(const Tuning& tuning)
    : _tuning(tuning), _scale(tuning.maxScale), _floor(tuning.minScale), _nextHold(tuning.holdSeconds) {}

void RenderScaleController::AddFrame(float seconds) {
    if (!(seconds > 0)) {
        return; // a stalled or broken clock says nothing about the frame
    }
    if (_count < WindowCapacity) {
        _frames[_count++] = seconds;
    }
    _elapsed += seconds;
    if (_elapsed >= _tuning.windowSeconds || (_checkingDrop && _count >= _tuning.checkFrames)) {
        Decide();
        _count = 0;
        _elapsed = 0;
    }
}

void RenderScaleController::Decide() {
    float* middle = _frames + _count / 2;
    std::nth_element(_frames, middle, _frames + _count);
    const float median = *middle;
    const float budget = _tuning.budgetSeconds;
    _holdLeft -= _elapsed;
    if (_holdLeft <= 0) {
        _floor = _tuning.minScale;
    }
    if (_checkingDrop) {
        _checkingDrop = false;
        if (median > _medianBeforeDrop * (1 - _tuning.requiredGain)) {
            _scale = _dropFrom;
            _floor = _dropFrom;
            _holdLeft = _nextHold;
            _nextHold = std::min(_nextHold * 2, _tuning.longestHoldSeconds);
            return;
        }
        _nextHold = _tuning.holdSeconds;
    }
    float next = _scale;
    if (median > budget && _scale > _floor) {
        // Taken as all pixels, which over-corrects a little when part of the frame is not drawing:
        // the climb back is what finds the exact size.
        next = _scale * std::sqrt(budget / median);
    } else if (median < budget * _tuning.headroom) {
        next = _scale + _tuning.stepUp;
    }
    next = std::clamp(next, _floor, _tuning.maxScale);
    if (next < _scale) {
        _checkingDrop = true;
        _dropFrom = _scale;
        _medianBeforeDrop = median;
    }
    _scale = next;
}

} // namespace engine
