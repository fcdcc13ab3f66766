#pragma once

#include "engine/core/fields.h"

#include <cstddef>
#include <vector>

namespace engine {

// One key of an AnimationCurve. Tangents are slopes (value per second) on each side of the key;
// an infinite out tangent holds the key's value until the next key (a step).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    void Fields(FieldVisitor& visitor) {
        visitor.Field("time", time);
        visitor.Field("value", value);
        visitor.Field("inTangent", inTangent);
        visitor.Field("outTangent", outTangent);
    }
};

// A float over time: cubic Hermite segments between keys, clamped to the first and last key's value
// outside the keyed range. An empty curve evaluates to 0. In content a curve is a record
// {"keys": [{"time", "value", "inTangent", "outTangent"}, ...]}; keys are kept sorted by time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: a smooth start and stop.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;

    // Inserts in time order; a key at the same time as an existing one replaces it. Returns its index.
    size_t AddKey(const Keyframe& key);
    void RemoveKey(size_t index);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    size_t Length() const { return _keys.size(); }
    bool Empty() const { return _keys.empty(); }
    float StartTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
    float EndTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

    // Sets both tangents of key `index` to the slope through its neighbours (one-sided at the ends), so
    // that keyed values pass smoothly; a two-key curve becomes a straight line.
    void SmoothTangents(size_t index);
    void SmoothAllTangents();

    void Fields(FieldVisitor& visitor);

private:
    void SortKeys();
    std::vector<Keyframe> _keys;
};

} // namespace engine
