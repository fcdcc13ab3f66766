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

struct Fault {
    std::string& error;
    bool operator()(const std::string& path, const std::string& message) const {
        error = (path.empty() ? "/" : path) + ": " + message;
        return false;
    }
};

bool ReadNumber(const json& v, float& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        return false;
    }
    out = v.get<float>();
    return true;
}

bool ReadVec3(const json& v, engine::Vec3& out) {
    return v.is_array() && v.size() == 3 && ReadNumber(v[0], out.x) && ReadNumber(v[1], out.y) &&
           ReadNumber(v[2], out.z);
}

// Smooth tangents; a loop that is keyed at both ends takes its end slopes across the seam.
void SetTangents(engine::AnimationCurve& curve, bool loop, float length) {
    curve.SmoothAllTangents();
    const auto& keys = curve.Keys();
    const size_t n = keys.size();
    if (!loop || n < 3 || keys.front().time != 0 || keys.back().time != length) {
        return;
    }
    const float span = keys[1].time + (length - keys[n - 2].time);
    const float slope = span > 0 ? (keys[1].value - keys[n - 2].value) / span : 0.0f;
    std::vector<engine::Keyframe> edited = keys;
    edited.front().inTangent = edited.front().outTangent = slope;
    edited.back().inTangent = edited.back().outTangent = slope;
    curve = engine::AnimationCurve(std::move(edited));
}

json CurveJson(const engine::AnimationCurve& curve) {
    json keys = json::array();
    for (const engine::Keyframe& k : curve.Keys()) {
        keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    }
    return keys;
}

} // namespace

std::optional<json> ClipFromPoseTable(const json& table, const engine::Skeleton* skeleton,
                                      std::string& error) {
    const Fault fail{error};
    if (!table.is_object()) {
        return fail("", "expected an object"), std::nullopt;
    }
    for (auto it = table.begin(); it != table.end(); ++it) {
        static const char* const known[] = {"skeleton", "length", "loop",      "poses",
                                            "root",     "events", "properties"};
        bool ok = false;
        for (const char* k : known) {
            ok = ok || it.key() == k;
        }
        if (!ok) {
            return fail("/" + it.key(), "unknown key"), std::nullopt;
        }
    }
    float length = 0;
    if (!table.contains("length") || !ReadNumber(table["length"], length) || length <= 0) {
        return fail("/length", "expected the clip length in seconds (above 0)"), std::nullopt;
    }
    const bool loop = table.value("loop", false);
    json clip = {{"kind", "AnimationClip"}, {"length", length}, {"loop", loop}};
    if (table.contains("skeleton")) {
        if (!table["skeleton"].is_string()) {
            return fail("/skeleton", "expected a resource path"), std::nullopt;
        }
        clip["skeleton"] = table["skeleton"];
    }

    // Per bone, its keyed rotations in time order, kept on one side of the quaternion sphere.
    std::map<std::string, std::vector<std::pair<float, engine::Quat>>> keyed;
    std::vector<std::string> order;
    const json poses = table.value("poses", json::array());
    if (!poses.is_array()) {
        return fail("/poses", "expected an array of poses"), std::nullopt;
    }
    float lastTime = -1;
    for (size_t i = 0; i < poses.size(); ++i) {
        const std::string path = "/poses/" + std::to_string(i);
        const json& pose = poses[i];
        float time = 0;
        if (!pose.is_object() || !pose.contains("time") || !ReadNumber(pose["time"], time)) {
            return fail(path + "/time", "expected a time in seconds"), std::nullopt;
        }
        if (time < 0 || time > length || time <= lastTime) {
            return fail(path + "/time", "pose times must increase and lie within the clip"), std::nullopt;
        }
        lastTime = time;
        if (!pose.contains("bones") || !pose["bones"].is_object()) {
            return fail(path + "/bones", "expected an object of bone rotations"), std::nullopt;
        }
        for (auto bone = pose["bones"].begin(); bone != pose["bones"].end(); ++bone) {
            const std::string bonePath = path + "/bones/" + bone.key();
            if (skeleton != nullptr && skeleton->BoneIndex(bone.key()) < 0) {
                return fail(bonePath, "the skeleton has no bone '" + bone.key() + "'"), std::nullopt;
            }
            engine::Vec3 euler;
            if (!ReadVec3(bone.value(), euler)) {
                return fail(bonePath, "expected Euler degrees [x, y, z]"), std::nullopt;
            }
            auto& keys = keyed[bone.key()];
            if (keys.empty()) {
                order.push_back(bone.key());
            }
            engine::Quat q = engine::QuatFromEuler(euler);
            if (!keys.empty() && glm::dot(keys.back().second, q) < 0) {
                q = -q;
            }
            keys.emplace_back(time, q);
        }
    }
    json bones = json::object();
    for (const std::string& name : order) {
        engine::AnimationCurve curves[4];
        for (const auto& [time, q] : keyed[name]) {
            const float values[4] = {q.x, q.y, q.z, q.w};
            for (int c = 0; c < 4; ++c) {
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
    if (!bones.empty()) {
        clip["bones"] = bones;
    }

    if (table.contains("root")) {
        const json& root = table["root"];
        if (!root.is_array()) {
            return fail("/root", "expected an array of {time, position}"), std::nullopt;
        }
        engine::AnimationCurve axes[3];
        for (size_t i = 0; i < root.size(); ++i) {
            const std::string path = "/root/" + std::to_string(i);
            float time = 0;
            engine::Vec3 position;
            if (!root[i].is_object() || !root[i].contains("time") || !ReadNumber(root[i]["time"], time) ||
                time < 0 || time > length || (!axes[0].Empty() && time <= axes[0].EndTime())) {
                return fail(path + "/time", "root times must increase and lie within the clip"), std::nullopt;
            }
            if (!root[i].contains("position") || !ReadVec3(root[i]["position"], position)) {
                return fail(path + "/position", "expected a position [x, y, z]"), std::nullopt;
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
        clip["rootMotion"] = motion;
    }
    for (const char* passThrough : {"events", "properties"}) {
        if (table.contains(passThrough)) {
            if (!table[passThrough].is_array()) {
                return fail(std::string("/") + passThrough, "expected an array"), std::nullopt;
            }
            clip[passThrough] = table[passThrough];
        }
    }
    return clip;
}

} // namespace posetool
