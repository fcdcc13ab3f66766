/*
 * Evaluates a colour ramp by looking up red, green and blue in the colour keys and alpha in its
 * own keys. The lookup is a binary search, which needs the keys in time order. The constructor,
 * SetKeys and a reading pass of Fields therefore all end in SortKeys, and Evaluate relies on that
 * order without checking it.
 */
#include "engine/core/gradient.h"

#include <algorithm>

namespace engine {

namespace {

// Index of the first key whose time is at or after `time` (clamped to the last key), and the
// interpolation factor from the key before it.
template <typename Key>
float Interpolate(const std::vector<Key>& keys, float time, GradientMode mode, float (*value)(const Key&),
                  float fallback) {
    if (keys.empty()) {
        return fallback;
    }
    // With keys at 0.2 and 0.6 and a time of 0.3, this finds the key at 0.6. Blend then gives t =
    // (0.3 - 0.2) / 0.4 = 0.25, while Fixed returns the value at 0.6 unchanged.
    const auto after = std::lower_bound(keys.begin(), keys.end(), time,
                                        [](const Key& key, float t) { return key.time < t; });
    // Covers times at or before the first key, and guarantees that the step back to the previous
    // key below stays inside the vector.
    if (after == keys.begin()) {
        return value(keys.front());
    }
    if (after == keys.end()) {
        return value(keys.back());
    }
    if (mode == GradientMode::Fixed) {
        return value(*after);
    }
    const Key& before = *(after - 1);
    const float span = after->time - before.time;
    const float t = span > 0 ? (time - before.time) / span : 1.0f;
    return Lerp(value(before), value(*after), t);
}

} // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : _colorKeys(std::move(colorKeys)), _alphaKeys(std::move(alphaKeys)), _mode(mode) {
    SortKeys();
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
    SortKeys();
}

Color Gradient::Evaluate(float time) const {
    time = Clamp01(time);
    // The three colour channels search the same keys with the same time, so they pick the same
    // pair of keys. The last argument is the value used when a key list is empty.
    return {Interpolate<GradientColorKey>(
                _colorKeys, time, _mode, [](const GradientColorKey& k) { return k.color.r; }, 1.0f),
            Interpolate<GradientColorKey>(
                _colorKeys, time, _mode, [](const GradientColorKey& k) { return k.color.g; }, 1.0f),
            Interpolate<GradientColorKey>(
                _colorKeys, time, _mode, [](const GradientColorKey& k) { return k.color.b; }, 1.0f),
            Interpolate<GradientAlphaKey>(
                _alphaKeys, time, _mode, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f)};
}

void Gradient::SortKeys() {
    // The stable sort keeps keys with equal times in the order given, which matters for a hard
    // step. With two keys at 0.5, a time of exactly 0.5 finds the first, and blending just after
    // it starts from the second.
    std::stable_sort(_colorKeys.begin(), _colorKeys.end(),
                     [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
    std::stable_sort(_alphaKeys.begin(), _alphaKeys.end(),
                     [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.time < b.time; });
}

void Gradient::Fields(FieldVisitor& visitor) {
    visitor.Field("colorKeys", _colorKeys);
    visitor.Field("alphaKeys", _alphaKeys);
    visitor.Field("mode", _mode);
    if (visitor.IsReading()) {
        if (_mode != GradientMode::Blend && _mode != GradientMode::Fixed) {
            _mode = GradientMode::Blend; // an unknown stored mode falls back to the smooth one
        }
        // Stored keys may come in any order, so they are sorted before Evaluate can search them.
        SortKeys();
    }
}

} // namespace engine
