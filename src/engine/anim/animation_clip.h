#pragma once

#include "engine/core/animation_curve.h"
#include "engine/core/asset.h"
#include "engine/core/math.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Skeleton;

// A call into the animated object's event receivers at a clip time. The receiver's registered
// handler decides which argument it takes (none, the string, the float or the int).
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

// Local rotation of one skeleton bone as quaternion component curves (normalised after sampling).
struct BoneTrack {
    int bone = 0; // index into the clip's skeleton
    AnimationCurve x, y, z, w;
};

// A float property of the animated object or a descendant: `path` is a slash path from the animated
// object ("" for itself), `component` a component type name ("Transform" for the transform's
// localPosition.x/y/z, localScale.x/y/z and localEulerAngles.x/y/z), `property` a registered name.
struct PropertyCurve {
    std::string path;
    std::string component;
    std::string property;
    AnimationCurve curve;
};

// Keyed animation (kind "AnimationClip"). Times are seconds in [0, length].
class AnimationClip : public Asset {
    KA_ASSET(AnimationClip)
public:
    struct Data {
        float length = 1;
        bool loop = false;
        const Skeleton* skeleton = nullptr; // required when there are bone tracks
        std::vector<BoneTrack> bones;
        // The root's displacement from the clip's start, per axis; empty curves mean no root motion.
        AnimationCurve rootX, rootY, rootZ;
        std::vector<AnimationEvent> events; // sorted by time
        std::vector<PropertyCurve> properties;
    };

    explicit AnimationClip(Data data);

    float Length() const { return _data.length; }
    bool Loop() const { return _data.loop; }
    const Skeleton* GetSkeleton() const { return _data.skeleton; }
    const std::vector<BoneTrack>& BoneTracks() const { return _data.bones; }
    const std::vector<AnimationEvent>& Events() const { return _data.events; }
    const std::vector<PropertyCurve>& Properties() const { return _data.properties; }
    // Everything the clip was made from (the animation cache writes it down).
    const Data& GetData() const { return _data; }
    bool HasRootMotion() const { return _hasRootMotion; }
    // Root displacement at clip time `time` (clamped to the clip).
    Vec3 RootPosition(float time) const;
    Quat SampleBone(const BoneTrack& track, float time) const;

    // The bone tracks mapped onto a skeleton's bones (-1 where it has no such bone), plain and
    // side-swapped. Worked out the first time any animator plays the clip on that skeleton and kept
    // with the clip, so the fighters sharing a clip share the mapping.
    struct BoneMapping {
        std::vector<int> bones;
        std::vector<int> mirrored;
    };
    const BoneMapping& MappingOnto(const Skeleton& skeleton) const;

private:
    Data _data;
    bool _hasRootMotion = false;
    mutable std::vector<std::pair<const Skeleton*, std::unique_ptr<BoneMapping>>> _mappings;
};

// Keeps every clip read from its text in `folder` (made when first written), in a binary form named by
// a digest of the text, so a later start reads that instead of parsing the JSON: a changed file has
// another digest and is read from its text again. A damaged entry costs one log line and is made anew.
// Empty (the default) reads every clip from its text. Set it after the engine has started.
void SetAnimationCacheFolder(std::string folder);

} // namespace engine
