/*
 * Builds a skeleton from its content document and pairs each bone with its opposite side. The
 * registered loader checks one bone at a time, failing the context and returning null at the first
 * fault, so only a complete list reaches the constructor. The constructor then fills the mirror
 * indices by name through BoneIndex, whatever values the list came in with.
 */
#include "engine/anim/skeleton.h"

#include "engine/anim/private/anim_json.h"
#include "engine/anim/private/loaders.h"

namespace engine {

namespace {
// The strict size test leaves out a name that is nothing but the suffix: with "L", "ArmL" matches
// and a bone called "L" does not.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return !suffix.empty() && text.size() > suffix.size() &&
           text.substr(text.size() - suffix.size()) == suffix;
}
} // namespace

Skeleton::Skeleton(std::vector<Bone> bones, const std::string& leftSuffix, const std::string& rightSuffix)
    : _bones(std::move(bones)) {
    // All names are already in _bones here, so a partner listed later is found too. A bone without
    // a partner keeps its own index: with "L" and "R", "ArmL" looks for "ArmR", while "Spine"
    // mirrors to itself.
    for (size_t i = 0; i < _bones.size(); ++i) {
        Bone& bone = _bones[i];
        bone.mirror = static_cast<int>(i);
        const std::string& name = bone.name;
        std::string partner;
        if (EndsWith(name, leftSuffix)) {
            partner = name.substr(0, name.size() - leftSuffix.size()) + rightSuffix;
        } else if (EndsWith(name, rightSuffix)) {
            partner = name.substr(0, name.size() - rightSuffix.size()) + leftSuffix;
        }
        if (!partner.empty()) {
            if (const int other = BoneIndex(partner); other >= 0) {
                bone.mirror = other;
            }
        }
    }
}

int Skeleton::BoneIndex(std::string_view name) const {
    for (size_t i = 0; i < _bones.size(); ++i) {
        if (_bones[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void RegisterSkeletonKind() {
    Resources::RegisterKind(
        Skeleton::AssetKind,
        [](const nlohmann::json& doc, AssetLoadContext& context) -> std::unique_ptr<Asset> {
            anim_json::Reader read(context);
            std::string left = "L", right = "R";
            if (!read.OnlyKeys(doc, "", {"kind", "bones", "leftSuffix", "rightSuffix"}) ||
                !read.String(doc, "", "leftSuffix", left) || !read.String(doc, "", "rightSuffix", right)) {
                return nullptr;
            }
            // Tested after the defaults are applied, so a document that sets only leftSuffix to
            // "R" fails against the default right suffix.
            if (left.empty() || right.empty() || left == right) {
                read.Fail("/leftSuffix", "the left and right suffixes must be different and not empty");
                return nullptr;
            }
            const nlohmann::json* bones = read.Array(doc, "", "bones", true);
            if (bones == nullptr) {
                return nullptr;
            }
            std::vector<Skeleton::Bone> list;
            for (size_t i = 0; i < bones->size(); ++i) {
                const nlohmann::json& b = (*bones)[i];
                const std::string path = anim_json::Append("/bones", i);
                Skeleton::Bone bone;
                std::string parent;
                if (!read.IsObject(b, path) || !read.OnlyKeys(b, path, {"name", "parent"}) ||
                    !read.String(b, path, "name", bone.name, true) ||
                    !read.String(b, path, "parent", parent)) {
                    return nullptr;
                }
                // Names must be unique because BoneIndex returns the first match and would never
                // reach a second bone of that name.
                for (const Skeleton::Bone& earlier : list) {
                    if (earlier.name == bone.name) {
                        read.Fail(path + "/name", "bone '" + bone.name + "' is listed twice");
                        return nullptr;
                    }
                }
                if (bone.name.empty()) {
                    read.Fail(path + "/name", "a bone needs a name");
                    return nullptr;
                }
                if (!parent.empty()) {
                    // Searches only the bones accepted so far, so a parent's index is lower than
                    // its child's and a bone cannot name itself or close a loop.
                    for (size_t p = 0; p < list.size() && bone.parent < 0; ++p) {
                        bone.parent = list[p].name == parent ? static_cast<int>(p) : -1;
                    }
                    if (bone.parent < 0) {
                        read.Fail(path + "/parent", "no earlier bone named '" + parent + "'");
                        return nullptr;
                    }
                }
                list.push_back(std::move(bone));
            }
            return std::make_unique<Skeleton>(std::move(list), left, right);
        });
}

} // namespace engine
