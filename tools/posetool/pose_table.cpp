/*
 * Converts a table of key poses into the JSON of an animation clip and stops at the first fault.
 * ClipFromPoseTable checks the top-level keys, reads the header, regroups the poses by bone and
 * then turns each bone's rotations into four quaternion component curves. The header has to come
 * first, because the clip length it yields bounds the key times and the loop flag decides how the
 * curve ends are shaped. Root positions take a separate path into three curves, while events and
 * properties are copied across.
 */
#include "posetool/pose_table.h"

#include "engine/anim/skeleton.h"
#include "engine/core/animation_curve.h"
#include "engine/core/math.h"

#include <cmath>
#include <map>
#include <vector>

namespace posetool {

namespace {

using nlohmann::json;

// A fault in the table: where (a JSON pointer) and what. The tool's main names the file.
engine::Error Fault(const std::string& path, const std::string& message) {
    return engine::Error{"", path.empty() ? "/" : path, message};
}

// Per bone, its keyed rotations in time order, kept on one side of the quaternion sphere.
struct KeyedBones {
    // ReadPoses adds a name to order exactly when it stores that bone's first key. BoneTracks
    // relies on this when it looks each name up with at, which would throw for a name without
    // keys.
    std::map<std::string, std::vector<std::pair<float, engine::Quat>>> keys;
    std::vector<std::string> order; // first appearance, so the clip lists bones as the table does
};

// Leaves out untouched on failure. Infinity and NaN are refused because one such key would spoil
// the slopes of its neighbours.
bool ReadNumber(const json& v, float& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        return false;
    }
    out = v.get<float>();
    return true;
}

// Stops at the first bad component, so out may be partly filled when this returns false and must
// not be used then.
bool ReadVec3(const json& v, engine::Vec3& out) {
    return v.is_array() && v.size() == 3 && ReadNumber(v[0], out.x) && ReadNumber(v[1], out.y) &&
           ReadNumber(v[2], out.z);
}

// Smooth tangents; a loop that is keyed at both ends takes its end slopes across the seam.
void SetTangents(engine::AnimationCurve& curve, bool loop, float length) {
    curve.SmoothAllTangents();
    const auto& keys = curve.Keys();
    const size_t n = keys.size();
    // The seam needs an inner key on each side, hence at least three keys. Comparing floats
    // exactly works because key times and length are read by the same ReadNumber: 0.6 in both
    // places gives the same float.
    if (!loop || n < 3 || keys.front().time != 0 || keys.back().time != length) {
        return;
    }
    // The slope runs from the last inner key, across the seam, to the first inner key. With length
    // 1 and inner keys of value 0.5 at 0.2 and 0.1 at 0.7, the span is 0.2 + 0.3 = 0.5 and the
    // slope (0.5 - 0.1) / 0.5 = 0.8. Both end keys get it, so the motion does not kink when the
    // clip restarts.
    const float span = keys[1].time + (length - keys[n - 2].time);
    const float slope = span > 0 ? (keys[1].value - keys[n - 2].value) / span : 0.0f;
    std::vector<engine::Keyframe> edited = keys;
    edited.front().inTangent = edited.front().outTangent = slope;
    edited.back().inTangent = edited.back().outTangent = slope;
    curve = engine::AnimationCurve(std::move(edited));
}

// Each key becomes an array in the fixed order time, value, incoming tangent, outgoing tangent.
json CurveJson(const engine::AnimationCurve& curve) {
    json keys = json::array();
    for (const engine::Keyframe& k : curve.Keys()) {
        keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    }
    return keys;
}

// Must run before the other readers, since looking up keys with a default throws on JSON that is
// not an object. Unknown keys are refused so that a misspelt "event" is reported instead of
// silently dropped; a new table key has to be added to the list.
engine::Result<void> CheckTopKeys(const json& table) {
    if (!table.is_object()) {
        return Fault("", "expected an object");
    }
    static const char* const known[] = {"skeleton", "length", "loop",      "poses",
                                        "root",     "events", "properties"};
    for (auto it = table.begin(); it != table.end(); ++it) {
        bool ok = false;
        for (const char* k : known) {
            ok = ok || it.key() == k;
        }
        if (!ok) {
            return Fault("/" + it.key(), "unknown key");
        }
    }
    return {};
}

// The clip's own keys: kind, length, loop and skeleton.
engine::Result<json> ClipHeader(const json& table, float& length, bool& loop) {
    // Fills the caller's length and loop as well as the returned JSON, because the later steps
    // need them as plain values.
    if (!table.contains("length") || !ReadNumber(table["length"], length) || length <= 0) {
        return Fault("/length", "expected the clip length in seconds (above 0)");
    }
    loop = table.value("loop", false);
    json clip = {{"kind", "AnimationClip"}, {"length", length}, {"loop", loop}};
    if (table.contains("skeleton")) {
        if (!table["skeleton"].is_string()) {
            return Fault("/skeleton", "expected a resource path");
        }
        clip["skeleton"] = table["skeleton"];
    }
    return clip;
}

engine::Result<KeyedBones> ReadPoses(const json& table, const engine::Skeleton* skeleton, float length) {
    KeyedBones keyed;
    const json poses = table.value("poses", json::array());
    if (!poses.is_array()) {
        return Fault("/poses", "expected an array of poses");
    }
    // Below any valid time, so that a first pose at 0 passes the check for increasing times.
    float lastTime = -1;
    for (size_t i = 0; i < poses.size(); ++i) {
        const std::string path = "/poses/" + std::to_string(i);
        const json& pose = poses[i];
        float time = 0;
        if (!pose.is_object() || !pose.contains("time") || !ReadNumber(pose["time"], time)) {
            return Fault(path + "/time", "expected a time in seconds");
        }
        // Equal times are refused too: with poses at 0, 0.2 and 0.2 the fault is at /poses/2/time.
        // Two keys at one moment would leave no span to take a slope over.
        if (time < 0 || time > length || time <= lastTime) {
            return Fault(path + "/time", "pose times must increase and lie within the clip");
        }
        lastTime = time;
        if (!pose.contains("bones") || !pose["bones"].is_object()) {
            return Fault(path + "/bones", "expected an object of bone rotations");
        }
        for (auto bone = pose["bones"].begin(); bone != pose["bones"].end(); ++bone) {
            const std::string bonePath = path + "/bones/" + bone.key();
            if (skeleton != nullptr && skeleton->BoneIndex(bone.key()) < 0) {
                return Fault(bonePath, "the skeleton has no bone '" + bone.key() + "'");
            }
            engine::Vec3 euler;
            if (!ReadVec3(bone.value(), euler)) {
                return Fault(bonePath, "expected Euler degrees [x, y, z]");
            }
            auto& keys = keyed.keys[bone.key()];
            // The lookup above creates an empty list for a new bone, so an empty list marks its
            // first appearance.
            if (keys.empty()) {
                keyed.order.push_back(bone.key());
            }
            engine::Quat q = engine::QuatFromEuler(euler);
            // q and -q are the same rotation, but the components are interpolated separately, so a
            // change of sign would send the bone through a false swing. If the last key has w = 1
            // and the new one w = -0.98 with the rest near 0, the dot product is negative and the
            // new key is stored with w = 0.98. The comparison is with this bone's own last key,
            // which may lie several poses back.
            if (!keys.empty() && glm::dot(keys.back().second, q) < 0) {
                q = -q;
            }
            keys.emplace_back(time, q);
        }
    }
    return keyed;
}

// One quaternion component curve per bone and axis, passing smoothly through the keyed poses.
json BoneTracks(const KeyedBones& keyed, bool loop, float length) {
    json bones = json::object();
    for (const std::string& name : keyed.order) {
        engine::AnimationCurve curves[4];
        for (const auto& [time, q] : keyed.keys.at(name)) {
            const float values[4] = {q.x, q.y, q.z, q.w};
            for (int c = 0; c < 4; ++c) {
                // The zero tangents are placeholders. SetTangents replaces them once all the keys
                // are in, because a slope depends on the keys on both sides.
                curves[c].AddKey({time, values[c], 0, 0});
            }
        }
        json track;
        const char* names[] = {"x", "y", "z", "w"};
        for (int c = 0; c < 4; ++c) {
            SetTangents(curves[c], loop, length);
            track[names[c]] = CurveJson(curves[c]);
        }
        bones[name] = track;
    }
    return bones;
}

engine::Result<json> RootMotion(const json& root, float length) {
    if (!root.is_array()) {
        return Fault("/root", "expected an array of {time, position}");
    }
    engine::AnimationCurve axes[3];
    for (size_t i = 0; i < root.size(); ++i) {
        const std::string path = "/root/" + std::to_string(i);
        float time = 0;
        engine::Vec3 position;
        // The checks run left to right, so time is compared only after it has been read. Looking
        // at the first axis is enough, since all three get their keys at the same times; while it
        // is empty there is no earlier key to compare with.
        if (!root[i].is_object() || !root[i].contains("time") || !ReadNumber(root[i]["time"], time) ||
            time < 0 || time > length || (!axes[0].Empty() && time <= axes[0].EndTime())) {
            return Fault(path + "/time", "root times must increase and lie within the clip");
        }
        if (!root[i].contains("position") || !ReadVec3(root[i]["position"], position)) {
            return Fault(path + "/position", "expected a position [x, y, z]");
        }
        for (int c = 0; c < 3; ++c) {
            axes[c].AddKey({time, position[c], 0, 0});
        }
    }
    json motion;
    const char* names[] = {"x", "y", "z"};
    for (int c = 0; c < 3; ++c) {
        // Root motion moves steadily between its keys: straight segments, no easing.
        axes[c].SmoothAllTangents();
        motion[names[c]] = CurveJson(axes[c]);
    }
    return motion;
}

} // namespace

engine::Result<json> ClipFromPoseTable(const json& table, const engine::Skeleton* skeleton) {
    KA_TRY(CheckTopKeys(table));
    float length = 0;
    bool loop = false;
    KA_TRY_ASSIGN(json clip, ClipHeader(table, length, loop));
    KA_TRY_ASSIGN(const KeyedBones keyed, ReadPoses(table, skeleton, length));
    // A table without poses gives no tracks, and the clip then has no "bones" key at all.
    if (json bones = BoneTracks(keyed, loop, length); !bones.empty()) {
        clip["bones"] = std::move(bones);
    }
    if (table.contains("root")) {
        KA_TRY_ASSIGN(clip["rootMotion"], RootMotion(table["root"], length));
    }
    // Only the outer type is checked here; the entries go into the clip unchanged.
    for (const char* passThrough : {"events", "properties"}) {
        if (table.contains(passThrough)) {
            if (!table[passThrough].is_array()) {
                return Fault(std::string("/") + passThrough, "expected an array");
            }
            clip[passThrough] = table[passThrough];
        }
    }
    return clip;
}

} // namespace posetool
