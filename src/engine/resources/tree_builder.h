#pragma once

// Builds object trees from content nodes (templates and scenes share this).

#include "engine/resources/json_fields.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class World;
class GameObject;

class TreeBuilder {
public:
    // `checking`: the world is only for checking content and is thrown away on any fault, so a
    // template loaded on the way can be checked by the build that uses it (see BuildTemplateAt).
    TreeBuilder(World& world, AssetLoadContext& context, bool checking = false)
        : _world(world), _context(context), _checking(checking) {}

    // Builds a node and its subtree under construction (no lifecycle calls yet). Null on a fault.
    GameObject* BuildNode(const nlohmann::json& node, const std::string& jsonPath, GameObject* parent);
    // Reads the fields of every component built so far; object paths resolve through `resolver`.
    void ApplyFields(const ObjectResolver& resolver);

    // Resolves "Top/Child" paths against the given top objects; "." is the first top object.
    static ObjectResolver ResolverFor(std::vector<GameObject*> tops);

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* fields;
        std::string jsonPath;
    };
    bool ApplyProperties(GameObject& object, const nlohmann::json& node, const std::string& jsonPath);
    bool AddComponents(GameObject& object, const nlohmann::json& node, const std::string& jsonPath,
                       bool mergeExisting);
    bool BuildChildren(const nlohmann::json& node, const std::string& jsonPath, GameObject& parent);
    GameObject* BuildFromTemplate(const nlohmann::json& node, const std::string& jsonPath,
                                  GameObject* parent);

    World& _world;
    AssetLoadContext& _context;
    bool _checking;
    std::vector<PendingFields> _pending;
};

} // namespace engine
