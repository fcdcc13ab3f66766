#pragma once

#include "engine/core/asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The bone names of a family of figures (kind "Skeleton"). Bones are child objects of the animated
// object, found by name; clips and layer masks name bones of a skeleton. Left and right bones are
// paired by their name suffixes ("ArmL" / "ArmR"), which is what mirroring swaps.
//   {"kind": "Skeleton", "leftSuffix": "L", "rightSuffix": "R",
//    "bones": [{"name": "Hips"}, {"name": "Spine", "parent": "Hips"}, ...]}
class Skeleton : public Asset {
    KA_ASSET(Skeleton)
public:
    struct Bone {
        std::string name;
        int parent = -1; // index of an earlier bone, or -1 for the top bone
        int mirror = 0;  // the opposite side's bone, or the bone itself on the centre line
    };

    // Bones in parent-before-child order; the suffixes pair the sides.
    Skeleton(std::vector<Bone> bones, const std::string& leftSuffix, const std::string& rightSuffix);

    const std::vector<Bone>& Bones() const { return _bones; }
    int BoneCount() const { return static_cast<int>(_bones.size()); }
    // -1 when the skeleton has no such bone.
    int BoneIndex(std::string_view name) const;
    int MirrorOf(int bone) const { return _bones[static_cast<size_t>(bone)].mirror; }

private:
    std::vector<Bone> _bones;
};

} // namespace engine
