/*
 * Turns a "Template" document into an asset that keeps its top object as JSON, and builds live
 * object trees from that JSON on demand. Loading does a trial build in a throwaway world, so
 * content faults surface before the asset is returned. Instantiation repeats the same two passes,
 * nodes first and fields second, in the target world. Only after that is the new tree awakened.
 */
#include "engine/resources/object_template.h"

#include "engine/core/world.h"
#include "engine/resources/tree_builder.h"

#include <nlohmann/json.hpp>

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

GameObject* BuildTemplateTree(const ObjectTemplate& source, World& world, GameObject* parent,
                              AssetLoadContext& outer) {
    const ObjectTemplate::Impl& impl = source.GetImpl();
    AssetLoadContext context(impl.file);
    TreeBuilder builder(world, context);
    GameObject* root = builder.BuildNode(impl.root, "/root", parent);
    if (root != nullptr) {
        // The template's own references are paths from its own top object, whatever it is named now.
        const std::string builtName = root->Name();
        root->SetName(impl.rootName);
        builder.ApplyFields(TreeBuilder::ResolverFor({root}));
        root->SetName(builtName);
        // The outermost template wins: a hero made from a base figure is that hero.
        root->SetSourceTemplate(source.ResourcePath());
    }
    // Tested after both passes, since a field fault can occur with a non-null root. The suffix
    // names this template's file, because `outer` may belong to another file that nests it.
    if (context.Failed()) {
        outer.Fail(context.Error()->jsonPath, context.Error()->message + " (in " + impl.file + ")");
        return nullptr;
    }
    return root;
}

namespace {

std::unique_ptr<Asset> LoadTemplate(const nlohmann::json& document, AssetLoadContext& context) {
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "kind" && it.key() != "root") {
            context.Fail("/" + it.key(), "unknown key '" + it.key() + "' (expected \"kind\" and \"root\")");
            return nullptr;
        }
    }
    if (!document.contains("root") || !document["root"].is_object()) {
        context.Fail("/root", "expected the template's top object");
        return nullptr;
    }
    auto impl = std::make_unique<ObjectTemplate::Impl>();
    impl->root = document["root"];
    impl->file = context.File();
    const auto name = impl->root.find("name");
    // A missing or non-string name leaves `rootName` empty here rather than failing.
    impl->rootName = name != impl->root.end() && name->is_string() ? name->get<std::string>() : std::string();
    auto asset = std::make_unique<ObjectTemplate>(std::move(impl));
    // Build it once in a scratch world: a template that loads can always be instantiated.
    {
        World scratch;
        AssetLoadContext check(context.File());
        TreeBuilder builder(scratch, check);
        GameObject* root = builder.BuildNode(asset->GetImpl().root, "/root", nullptr);
        if (root != nullptr) {
            builder.ApplyFields(TreeBuilder::ResolverFor({root}));
        }
        // Faults pass on without a file suffix, as both contexts name the same file.
        if (check.Failed()) {
            context.Fail(check.Error()->jsonPath, check.Error()->message);
            return nullptr;
        }
    }
    return asset;
}

} // namespace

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
