#include "engine/resources/object_template.h"

#include "engine/core/world.h"
#include "engine/resources/tree_builder.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace engine {

// The JSON is kept rather than a prototype object, so each build walks it again. `file` serves
// error messages, and `rootName` is the name that the template's own reference paths start from.
struct ObjectTemplate::Impl {
    nlohmann::json root;
    std::string file;
    std::string rootName;
};

ObjectTemplate::ObjectTemplate(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
ObjectTemplate::~ObjectTemplate() = default;
const std::string& ObjectTemplate::RootName() const {
    return _impl->rootName;
}

namespace {

// A checking tree builder about to load the template at `path` to build it under `parent`.
struct BuildSite {
    const std::string& path;
    World& world;
    GameObject* parent;
    bool claimed = false;
    GameObject* built = nullptr;
};

// The sites of the template loads under way, innermost last (loads nest, one thread loads).
std::vector<BuildSite*>& BuildSites() {
    thread_local std::vector<BuildSite*> sites;
    return sites;
}

// The template load of `path` takes the site waiting on it, if the innermost one is.
BuildSite* ClaimBuildSite(const std::string& path) {
    std::vector<BuildSite*>& sites = BuildSites();
    if (sites.empty() || sites.back()->claimed || sites.back()->path != path) {
        return nullptr;
    }
    sites.back()->claimed = true;
    return sites.back();
}

// Builds the template's own tree under `parent` and reads its fields, faults going to `context` with
// paths from the template's top ("/root/..."). Checking a template and instantiating it are this one
// build, so a template that loads can always be instantiated.
GameObject* BuildOwnTree(const ObjectTemplate::Impl& impl, const std::string& resourcePath, World& world,
                         GameObject* parent, AssetLoadContext& context, bool checking) {
    TreeBuilder builder(world, context, checking);
    GameObject* root = builder.BuildNode(impl.root, "/root", parent);
    if (root != nullptr) {
        // The template's own references are paths from its own top object, whatever it is named now.
        const std::string builtName = root->Name();
        root->SetName(impl.rootName);
        builder.ApplyFields(TreeBuilder::ResolverFor({root}));
        root->SetName(builtName);
        // The outermost template wins: a hero made from a base figure is that hero.
        root->SetSourceTemplate(resourcePath);
    }
    return context.Failed() ? nullptr : root;
}

GameObject* BuildTemplateTree(const ObjectTemplate& source, World& world, GameObject* parent,
                              AssetLoadContext& outer, bool checking) {
    const ObjectTemplate::Impl& impl = source.GetImpl();
    AssetLoadContext context(impl.file);
    GameObject* root = BuildOwnTree(impl, source.ResourcePath(), world, parent, context, checking);
    if (context.Failed()) {
        outer.Fail(context.Error()->jsonPath, context.Error()->message + " (in " + impl.file + ")");
        return nullptr;
    }
    return root;
}

std::unique_ptr<Asset> LoadTemplate(nlohmann::json& document, AssetLoadContext& context) {
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "kind" && it.key() != "root") {
            context.Fail("/" + it.key(), "unknown key '" + it.key() + "' (expected \"kind\" and \"root\")");
            return nullptr;
        }
    }
    const auto rootNode = document.find("root");
    if (rootNode == document.end() || !rootNode->is_object()) {
        context.Fail("/root", "expected the template's top object");
        return nullptr;
    }
    auto impl = std::make_unique<ObjectTemplate::Impl>();
    impl->root = std::move(*rootNode);
    impl->file = context.File();
    const auto name = impl->root.find("name");
    impl->rootName = name != impl->root.end() && name->is_string() ? name->get<std::string>() : std::string();
    auto asset = std::make_unique<ObjectTemplate>(std::move(impl));
    // Build it once: a template that loads can always be instantiated. A checking builder that loads
    // it to build it right away has it built there; otherwise it is built in a scratch world.
    BuildSite* site = ClaimBuildSite(context.ResourcePath());
    std::optional<World> scratch;
    if (site == nullptr) {
        scratch.emplace();
    }
    AssetLoadContext check(context.File());
    GameObject* root = BuildOwnTree(asset->GetImpl(), context.ResourcePath(), site ? site->world : *scratch,
                                    site ? site->parent : nullptr, check, true);
    if (check.Failed()) {
        context.Fail(check.Error()->jsonPath, check.Error()->message);
        return nullptr;
    }
    if (site != nullptr) {
        site->built = root;
    }
    return asset;
}

} // namespace

GameObject* BuildTemplateTree(const ObjectTemplate& source, World& world, GameObject* parent,
                              AssetLoadContext& outer) {
    return BuildTemplateTree(source, world, parent, outer, false);
}

Result<GameObject*> BuildTemplateAt(const std::string& path, World& world, GameObject* parent,
                                    AssetLoadContext& outer, bool checking) {
    BuildSite site{path, world, parent};
    if (checking) {
        BuildSites().push_back(&site);
    }
    struct Unwind {
        bool pushed;
        ~Unwind() {
            if (pushed) {
                BuildSites().pop_back();
            }
        }
    } unwind{checking};
    KA_TRY_ASSIGN(ObjectTemplate * source, Resources::TryLoad<ObjectTemplate>(path));
    if (site.built != nullptr) {
        return site.built;
    }
    return BuildTemplateTree(*source, world, parent, outer, checking);
}

void RegisterTemplateKind() {
    Resources::RegisterKind(ObjectTemplate::AssetKind, LoadTemplate);
}

GameObject* Instantiate(const ObjectTemplate& source, GameObject* parent) {
    World& world = parent != nullptr ? parent->GetWorld() : World::Current();
    AssetLoadContext context(source.GetImpl().file);
    GameObject* root = BuildTemplateTree(source, world, parent, context);
    if (root == nullptr) {
        return nullptr;
    }
    world.Awaken(*root);
    return root;
}

GameObject* Instantiate(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
    World& world = parent != nullptr ? parent->GetWorld() : World::Current();
    AssetLoadContext context(source.GetImpl().file);
    GameObject* root = BuildTemplateTree(source, world, parent, context);
    if (root == nullptr) {
        return nullptr;
    }
    // Placed before Awaken, so code that runs on waking already sees the requested position and
    // rotation.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    world.Awaken(*root);
    return root;
}

} // namespace engine
