/*
 * Turns the JSON text of a clip into an AnimationClip and samples its bone rotations and root
 * displacement. LoadClip fills one Data in a fixed order: length first, because events are checked
 * against it, and the skeleton before the bones, whose names become indexes into it. The first
 * failure is noted through the shared reader and gives up the whole clip. A finished Data moves
 * into the constructor, which puts the events in time order, and bone mappings onto other
 * skeletons are added later, as they are first asked for.
 */
#include "engine/anim/animation_clip.h"

#include "engine/anim/private/anim_json.h"
#include "engine/anim/private/clip_binary.h"
#include "engine/anim/private/loaders.h"
#include "engine/anim/skeleton.h"

#include <algorithm>

namespace engine {

AnimationClip::AnimationClip(Data data) : _data(std::move(data)) {
    // The file may list events in any order. A stable sort keeps events with the same time in
    // their listed order.
    std::stable_sort(_data.events.begin(), _data.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // One keyed axis is enough. The flag is derived here and is not part of Data, so a clip
    // decoded from the animation cache gets it the same way.
    _hasRootMotion = !_data.rootX.Empty() || !_data.rootY.Empty() || !_data.rootZ.Empty();
}

Vec3 AnimationClip::RootPosition(float time) const {
    return {_data.rootX.Evaluate(time), _data.rootY.Evaluate(time), _data.rootZ.Evaluate(time)};
}

// Looks for a kept mapping by the skeleton's address and builds one on the first miss. Each
// mapping sits behind its own pointer, so a reference handed out earlier stays good when the list
// grows.
const AnimationClip::BoneMapping& AnimationClip::MappingOnto(const Skeleton& skeleton) const {
    for (const auto& [onto, mapping] : _mappings) {
        if (onto == &skeleton) {
            return *mapping;
        }
    }
    auto mapping = std::make_unique<BoneMapping>();
    const Skeleton* own = _data.skeleton;
    for (const BoneTrack& track : _data.bones) {
        int bone = -1;
        // On the clip's own skeleton the index holds as it is. On another one the bone is matched
        // by name: a track on bone 4 whose name is bone 7 over there maps to 7.
        if (own == &skeleton) {
            bone = track.bone;
        } else if (own != nullptr) {
            bone = skeleton.BoneIndex(own->Bones()[static_cast<size_t>(track.bone)].name);
        }
        // A track without a match still adds an entry to both lists, so entry i belongs to track
        // i.
        mapping->bones.push_back(bone);
        mapping->mirrored.push_back(bone >= 0 ? skeleton.MirrorOf(bone) : -1);
    }
    _mappings.emplace_back(&skeleton, std::move(mapping));
    return *_mappings.back().second;
}

Quat AnimationClip::SampleBone(const BoneTrack& track, float time) const {
    const Quat q(track.w.Evaluate(time), track.x.Evaluate(time), track.y.Evaluate(time),
                 track.z.Evaluate(time));
    // The four curves are evaluated separately, so the result need not have length 1. Components w
    // = 0.5 and x = 0.5 give a squared length of 0.5 and are scaled up to about 0.707 each. Near
    // zero there is no direction to keep, and dividing would blow up, so the identity is returned.
    const float length2 = glm::dot(q, q);
    return length2 > 1e-12f ? q * (1.0f / std::sqrt(length2)) : QuatIdentity;
}

namespace {

using anim_json::Append;
using nlohmann::json;

bool ReadBones(anim_json::Reader& read, const json& bones, AnimationClip::Data& data) {
    if (!read.IsObject(bones, "/bones")) {
        return false;
    }
    // Checked before the loop, so even an empty "bones" object is refused without a skeleton.
    if (data.skeleton == nullptr) {
        return read.Fail("/skeleton", "bone curves need the clip's skeleton");
    }
    for (auto it = bones.begin(); it != bones.end(); ++it) {
        const std::string path = Append("/bones", it.key());
        BoneTrack track;
        track.bone = data.skeleton->BoneIndex(it.key());
        if (track.bone < 0) {
            return read.Fail(path, "skeleton '" + data.skeleton->ResourcePath() + "' has no bone '" +
                                       it.key() + "'");
        }
        if (!read.IsObject(it.value(), path) || !read.OnlyKeys(it.value(), path, {"x", "y", "z", "w"})) {
            return false;
        }
        // A missing component is the identity's.
        track.w = AnimationCurve({{0, 1, 0, 0}});
        AnimationCurve* curves[] = {&track.x, &track.y, &track.z, &track.w};
        const char* names[] = {"x", "y", "z", "w"};
        for (int c = 0; c < 4; ++c) {
            if (auto curve = it.value().find(names[c]); curve != it.value().end()) {
                if (!read.Curve(*curve, Append(path, names[c]), *curves[c])) {
                    return false;
                }
            }
        }
        data.bones.push_back(std::move(track));
    }
    return true;
}

bool ReadRootMotion(anim_json::Reader& read, const json& root, AnimationClip::Data& data) {
    if (!read.IsObject(root, "/rootMotion") || !read.OnlyKeys(root, "/rootMotion", {"x", "y", "z"})) {
        return false;
    }
    // An axis left out keeps its empty curve, which the constructor counts as not keyed.
    AnimationCurve* curves[] = {&data.rootX, &data.rootY, &data.rootZ};
    const char* names[] = {"x", "y", "z"};
    for (int c = 0; c < 3; ++c) {
        if (auto curve = root.find(names[c]); curve != root.end()) {
            if (!read.Curve(*curve, Append("/rootMotion", names[c]), *curves[c])) {
                return false;
            }
        }
    }
    return true;
}

bool ReadEvents(anim_json::Reader& read, const json& events, AnimationClip::Data& data) {
    for (size_t i = 0; i < events.size(); ++i) {
        const json& e = events[i];
        const std::string path = Append("/events", i);
        AnimationEvent event;
        if (!read.IsObject(e, path) ||
            !read.OnlyKeys(e, path, {"time", "function", "string", "float", "int"}) ||
            !read.Float(e, path, "time", event.time, true) ||
            !read.String(e, path, "function", event.functionName, true) ||
            !read.String(e, path, "string", event.stringParameter) ||
            !read.Float(e, path, "float", event.floatParameter) ||
            !read.Int(e, path, "int", event.intParameter)) {
            return false;
        }
        if (event.functionName.empty()) {
            return read.Fail(path + "/function", "an event needs a method name");
        }
        // Both ends are allowed: in a clip of length 2, events at 0 and 2 pass and one at 2.1 is
        // refused.
        if (event.time < 0 || event.time > data.length) {
            return read.Fail(path + "/time", "the event lies outside the clip (0 to its length)");
        }
        data.events.push_back(std::move(event));
    }
    return true;
}

bool ReadProperties(anim_json::Reader& read, const json& properties, AnimationClip::Data& data) {
    for (size_t i = 0; i < properties.size(); ++i) {
        const json& p = properties[i];
        const std::string path = Append("/properties", i);
        PropertyCurve curve;
        if (!read.IsObject(p, path) || !read.OnlyKeys(p, path, {"path", "component", "property", "curve"}) ||
            !read.String(p, path, "path", curve.path) ||
            !read.String(p, path, "component", curve.component, true) ||
            !read.String(p, path, "property", curve.property, true)) {
            return false;
        }
        // Refusing an unknown pair here makes a misspelt property fail the load with its place in
        // the file.
        if (!IsAnimatableProperty(curve)) {
            return read.Fail(path + "/property",
                             "'" + curve.component + "' has no animatable property '" + curve.property + "'");
        }
        // The curve is required, unlike a bone's components, so a missing key is an error of its
        // own.
        auto keys = p.find("curve");
        if (keys == p.end()) {
            return read.Fail(path + "/curve", "missing");
        }
        if (!read.Curve(*keys, path + "/curve", curve.curve)) {
            return false;
        }
        data.properties.push_back(std::move(curve));
    }
    return true;
}

std::unique_ptr<Asset> LoadClip(const json& doc, AssetLoadContext& context) {
    anim_json::Reader read(context);
    AnimationClip::Data data;
    std::string skeletonPath;
    if (!read.OnlyKeys(
            doc, "", {"kind", "length", "loop", "skeleton", "bones", "rootMotion", "events", "properties"}) ||
        !read.Float(doc, "", "length", data.length, true) || !read.Bool(doc, "", "loop", data.loop) ||
        !read.String(doc, "", "skeleton", skeletonPath)) {
        return nullptr;
    }
    if (data.length <= 0) {
        read.Fail("/length", "a clip's length must be above 0 seconds");
        return nullptr;
    }
    // The skeleton is optional: a clip with only properties, events or root motion loads without
    // one.
    if (!skeletonPath.empty()) {
        Result<Skeleton*> skeleton = Resources::TryLoad<Skeleton>(skeletonPath);
        if (!skeleton) {
            read.Fail("/skeleton",
                      "cannot load skeleton '" + skeletonPath + "': " + skeleton.GetError().ToString());
            return nullptr;
        }
        data.skeleton = *skeleton;
    }
    if (auto bones = doc.find("bones"); bones != doc.end() && !ReadBones(read, *bones, data)) {
        return nullptr;
    }
    if (auto root = doc.find("rootMotion"); root != doc.end() && !ReadRootMotion(read, *root, data)) {
        return nullptr;
    }
    // A null from Array can mean an absent key or a bad value, so Failed is asked first; an absent
    // key is fine.
    if (const json* events = read.Array(doc, "", "events");
        read.Failed() || (events && !ReadEvents(read, *events, data))) {
        return nullptr;
    }
    if (const json* properties = read.Array(doc, "", "properties");
        read.Failed() || (properties && !ReadProperties(read, *properties, data))) {
        return nullptr;
    }
    return std::make_unique<AnimationClip>(std::move(data));
}

} // namespace

// LoadClip is local to this file, so this registration is how the resource system reaches it.
void RegisterAnimationClipKind() {
    Resources::RegisterKind(AnimationClip::AssetKind, LoadClip);
}

} // namespace engine
