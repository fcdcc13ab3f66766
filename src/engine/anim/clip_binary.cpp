/*
 * Turns an animation clip into a flat run of bytes and back. Writer appends values and Reader
 * takes them from a moving position, so neither the order nor the widths are recorded in the
 * bytes: EncodeClip and DecodeClip have to agree on them step by step. Strings, curves and lists
 * start with a 32-bit count. Decoding gives up at the first read that fails, and also when a bone,
 * property or skeleton can no longer be found.
 */
#include "engine/anim/private/clip_binary.h"

#include "engine/anim/animated_property.h"
#include "engine/anim/skeleton.h"
#include "engine/resources/resources.h"

#include <cstring>
#include <type_traits>

namespace engine {
namespace {

class Writer {
public:
    template <typename T> void Plain(T value) {
        // Values are stored as their raw memory, so a type that owns memory elsewhere must not get
        // here, and the bytes follow the byte order of the machine that wrote them.
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void Count(size_t count) { Plain(static_cast<uint32_t>(count)); }
    void Text(const std::string& text) {
        Count(text.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void Curve(const AnimationCurve& curve) {
        Count(curve.Keys().size());
        // The four fields go out one by one, in the order Reader::Curve reads them, so padding in
        // Keyframe would not reach the bytes.
        for (const Keyframe& key : curve.Keys()) {
            Plain(key.time);
            Plain(key.value);
            Plain(key.inTangent);
            Plain(key.outTangent);
        }
    }
    std::vector<uint8_t> bytes;
};

// Every read is checked against the end: a short or garbled entry fails, never reads past it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    template <typename T> bool Plain(T& value) {
        // The subtraction cannot wrap below zero, because _at moves only after a check that the
        // bytes are there.
        if (_bytes.size() - _at < sizeof(T)) {
            return false;
        }
        // Copied rather than read through a cast pointer, since texts of any length leave later
        // values unaligned.
        std::memcpy(&value, _bytes.data() + _at, sizeof(T));
        _at += sizeof(T);
        return true;
    }
    // A count of items of at least `itemBytes` each, refused when the rest could not hold them.
    bool Count(size_t& count, size_t itemBytes) {
        uint32_t value = 0;
        // Dividing the rest avoids an overflowing product and keeps a garbled count from causing a
        // huge allocation: with 50 bytes left and 20-byte items, 2 passes and 3 fails.
        if (!Plain(value) || value > (_bytes.size() - _at) / itemBytes) {
            return false;
        }
        count = value;
        return true;
    }
    bool Text(std::string& text) {
        size_t size = 0;
        if (!Count(size, 1)) {
            return false;
        }
        text.assign(_bytes.substr(_at, size));
        _at += size;
        return true;
    }
    bool Curve(AnimationCurve& curve) {
        size_t count = 0;
        if (!Count(count, sizeof(Keyframe))) {
            return false;
        }
        // The keys are gathered apart from the curve, so a read that fails halfway leaves the
        // curve as it was.
        std::vector<Keyframe> keys(count);
        for (Keyframe& key : keys) {
            if (!Plain(key.time) || !Plain(key.value) || !Plain(key.inTangent) || !Plain(key.outTangent)) {
                return false;
            }
        }
        curve = AnimationCurve(std::move(keys));
        return true;
    }
    bool AtEnd() const { return _at == _bytes.size(); }

private:
    std::string_view _bytes;
    size_t _at = 0;
};

bool ReadBones(Reader& in, AnimationClip::Data& data) {
    size_t count = 0;
    // The smallest bone is an empty name and four empty curves, which is five 4-byte counts, or 20
    // bytes.
    if (!in.Count(count, 4 + 4 * 4)) {
        return false;
    }
    // The loop looks bones up through the skeleton, so tracks without one are refused before the
    // pointer is used.
    if (count > 0 && data.skeleton == nullptr) {
        return false;
    }
    data.bones.resize(count);
    for (BoneTrack& track : data.bones) {
        std::string name;
        if (!in.Text(name) || !in.Curve(track.x) || !in.Curve(track.y) || !in.Curve(track.z) ||
            !in.Curve(track.w)) {
            return false;
        }
        // The index comes from the skeleton as loaded now; a name it no longer has gives -1 and
        // fails the whole clip.
        track.bone = data.skeleton->BoneIndex(name);
        if (track.bone < 0) {
            return false;
        }
    }
    return true;
}

bool ReadEvents(Reader& in, AnimationClip::Data& data) {
    size_t count = 0;
    // Even with both strings empty, an event holds a time, two text lengths and two parameters,
    // counted here as five 4-byte values.
    if (!in.Count(count, 4 * 5)) {
        return false;
    }
    data.events.resize(count);
    for (AnimationEvent& event : data.events) {
        if (!in.Plain(event.time) || !in.Text(event.functionName) || !in.Text(event.stringParameter) ||
            !in.Plain(event.floatParameter) || !in.Plain(event.intParameter)) {
            return false;
        }
    }
    return true;
}

bool ReadProperties(Reader& in, AnimationClip::Data& data) {
    size_t count = 0;
    // Three text lengths and one key count make 16 bytes the least a property can take.
    if (!in.Count(count, 4 * 4)) {
        return false;
    }
    data.properties.resize(count);
    for (PropertyCurve& property : data.properties) {
        // The check on the names comes last because it needs the component and property read just
        // before it.
        if (!in.Text(property.path) || !in.Text(property.component) || !in.Text(property.property) ||
            !in.Curve(property.curve) || !IsAnimatableProperty(property)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Transform channels have a lookup of their own; the properties of other components must be found
// by component and property name.
bool IsAnimatableProperty(const PropertyCurve& curve) {
    return curve.component == "Transform"
               ? AnimatedProperties::IsTransformProperty(curve.property)
               : AnimatedProperties::Find(curve.component, curve.property) != nullptr;
}

// Writes length, loop flag, skeleton path, bone tracks, root curves, events and properties, in
// that order. A change to the order or to a type here needs the same change in DecodeClip and its
// helpers.
std::vector<uint8_t> EncodeClip(const AnimationClip& clip) {
    Writer out;
    out.Plain(clip.Length());
    out.Plain(static_cast<uint8_t>(clip.Loop() ? 1 : 0));
    const Skeleton* skeleton = clip.GetSkeleton();
    // An empty path stands for a clip without a skeleton, and DecodeClip then loads none.
    out.Text(skeleton != nullptr ? skeleton->ResourcePath() : std::string());
    out.Count(clip.BoneTracks().size());
    for (const BoneTrack& track : clip.BoneTracks()) {
        // A track holds an index into the skeleton, so a clip with bone tracks must have one.
        out.Text(skeleton->Bones()[static_cast<size_t>(track.bone)].name);
        out.Curve(track.x);
        out.Curve(track.y);
        out.Curve(track.z);
        out.Curve(track.w);
    }
    const AnimationClip::Data& data = clip.GetData();
    out.Curve(data.rootX);
    out.Curve(data.rootY);
    out.Curve(data.rootZ);
    out.Count(data.events.size());
    for (const AnimationEvent& event : data.events) {
        out.Plain(event.time);
        out.Text(event.functionName);
        out.Text(event.stringParameter);
        out.Plain(event.floatParameter);
        out.Plain(event.intParameter);
    }
    out.Count(data.properties.size());
    for (const PropertyCurve& property : data.properties) {
        out.Text(property.path);
        out.Text(property.component);
        out.Text(property.property);
        out.Curve(property.curve);
    }
    // A member of a local object is not moved on return by itself, so without the explicit move
    // the buffer would be copied.
    return std::move(out.bytes);
}

std::optional<AnimationClip::Data> DecodeClip(std::string_view bytes) {
    Reader in(bytes);
    AnimationClip::Data data;
    uint8_t loop = 0;
    std::string skeletonPath;
    if (!in.Plain(data.length) || !in.Plain(loop) || !in.Text(skeletonPath)) {
        return std::nullopt;
    }
    data.loop = loop != 0;
    if (!skeletonPath.empty()) {
        // The skeleton is loaded before the tracks are read because ReadBones needs it to resolve
        // names; a failed load discards the clip.
        data.skeleton = Resources::TryLoad<Skeleton>(skeletonPath).ValueOr(nullptr);
        if (data.skeleton == nullptr) {
            return std::nullopt;
        }
    }
    // The operands run left to right in the order EncodeClip wrote the parts, and stop at the
    // first failure. Bytes left over at the end also reject the entry.
    if (!ReadBones(in, data) || !in.Curve(data.rootX) || !in.Curve(data.rootY) || !in.Curve(data.rootZ) ||
        !ReadEvents(in, data) || !ReadProperties(in, data) || !in.AtEnd()) {
        return std::nullopt;
    }
    return data;
}

} // namespace engine
