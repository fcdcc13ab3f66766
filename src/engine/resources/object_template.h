#pragma once

#include "engine/core/asset.h"
#include "engine/core/error.h"
#include "engine/core/math.h"
#include "engine/resources/content_error.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class GameObject;
class World;

// An object tree from content (kind "Template"), checked completely when loaded: every
// component type, field name and value type, object reference and asset reference.
//
// A node is {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees [x,y,z] or a
// quaternion [x,y,z,w]), "scale", "components": [{"type", "enabled", "fields": {...}}],
// "children": [...]}; or it instantiates another template with {"template": "Path", ...}, where
// its own keys override the template root and "overrides": {"Child/Path": {node keys}} reach deeper.
// Object references are paths from the tree's top object ("Fighter/Model/HandR"); "." is the top.
class ObjectTemplate : public Asset {
    KA_ASSET(Template)
public:
    struct Impl;
    explicit ObjectTemplate(std::unique_ptr<Impl> impl);
    ~ObjectTemplate() override;

    const std::string& RootName() const;
    const Impl& GetImpl() const { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

class AssetLoadContext;

// Registers the "Template" kind with Resources (done by RegisterEngineResources).
void RegisterTemplateKind();
// Builds a template's tree under `parent` without lifecycle calls (for loaders that nest templates).
GameObject* BuildTemplateTree(const ObjectTemplate& source, World& world, GameObject* parent,
                              AssetLoadContext& context);
// What a tree builder's template node builds: the template at `path`, loaded if it is not yet, built
// under `parent`. `checking`: the builder checks content in a world that is thrown away on any fault,
// so a template loaded by this call is checked by this very build (its faults reported as its own, as
// a load reports them) instead of by a build of its own in a scratch world. A failed load is the error;
// a fault in the build is reported to `outer` and gives null.
Result<GameObject*> BuildTemplateAt(const std::string& path, World& world, GameObject* parent,
                                    AssetLoadContext& outer, bool checking);

// Creates a copy of a template, awake and active (unless its root is inactive), starting next frame.
GameObject* Instantiate(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& source, GameObject* parent = nullptr);

} // namespace engine
