/*
 * Builds, edits and evaluates a float curve made of timed keys. The constructor and reading
 * through Fields sort the keys, and AddKey inserts at the right place, so the binary searches in
 * Evaluate and AddKey can rely on time order. Smoothing overwrites tangents from the neighbouring
 * keys and happens only when asked for, so keys added later keep the tangents they came with.
 */
#include "engine/core/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    SortKeys();
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below, so the curve becomes one key with the end value.
    if (timeStart == timeEnd) {
        return AnimationCurve({{timeStart, valueEnd, 0, 0}});
    }
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({{timeStart, valueEnd, 0, 0}});
    }
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0;
    }
    // Together with the next test this leaves only times strictly between two keys, so `next`
    // below is neither the first key nor the end.
    if (time <= _keys.front().time) {
        return _keys.front().value;
    }
    if (time >= _keys.back().time) {
        return _keys.back().value;
    }
    // First key strictly after `time`: the segment is [next - 1, next], and it has a positive length.
    const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // An infinite tangent on either side makes a step; in the formula below it would give
    // infinities or NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are per second while s runs from 0 to 1, hence the factor dt. Flat keys (0, 0) and
    // (2, 10) at time 0.5 give s = 0.25, h01 = 0.15625 and a value of 1.5625.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

size_t AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != _keys.end() && at->time == key.time) {
        *at = key;
    } else {
        at = _keys.insert(at, key);
    }
    return static_cast<size_t>(at - _keys.begin());
}

void AnimationCurve::RemoveKey(size_t index) {
    if (index < _keys.size()) {
        _keys.erase(_keys.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void AnimationCurve::SmoothTangents(size_t index) {
    if (index >= _keys.size() || _keys.size() < 2) {
        if (index < _keys.size()) {
            _keys[index].inTangent = _keys[index].outTangent = 0;
        }
        return;
    }
    // At either end the key stands in for its missing neighbour, which makes the slope one-sided.
    const Keyframe& before = _keys[index == 0 ? 0 : index - 1];
    const Keyframe& after = _keys[index + 1 == _keys.size() ? index : index + 1];
    const float dt = after.time - before.time;
    const float slope = dt > 0 ? (after.value - before.value) / dt : 0.0f;
    _keys[index].inTangent = _keys[index].outTangent = slope;
}

void AnimationCurve::SmoothAllTangents() {
    for (size_t i = 0; i < _keys.size(); ++i) {
        SmoothTangents(i);
    }
}

void AnimationCurve::SortKeys() {
    // Stable, so keys sharing a time keep their listed order; between the outer keys such a pair
    // makes a jump to the later one's value.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::Fields(FieldVisitor& visitor) {
    visitor.Field("keys", _keys);
    if (visitor.IsReading()) {
        // Authors may list keys in any order; evaluation relies on time order.
        SortKeys();
    }
}

} // namespace engine
