/*
 * Turns JSON nodes into a tree of game objects in two passes. BuildNode and BuildChildren call
 * each other down the tree, creating objects, setting their properties and attaching components,
 * while each component's field values are only queued in _pending. ApplyFields, called once the
 * tree stands, reads that queue, so a reference may name an object built later than the one
 * holding it. Template nodes take their tree from BuildTemplateAt and lay their own keys over it.
 * A fault is recorded in _context and unwinds as false or null. The JSON and the components must
 * stay alive until ApplyFields has run.
 */
#include "engine/resources/tree_builder.h"

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/object_template.h"

#include <cmath>
#include <set>

namespace engine {

using nlohmann::json;

namespace {

// Keys outside this set are faults, so a misspelt key is reported instead of silently ignored.
// "components", "children", "template" and "overrides" pass the check in ApplyProperties but are
// acted on elsewhere.
const std::set<std::string> NodeKeys{"name",  "tag",        "layer",    "active",   "position", "rotation",
                                     "scale", "components", "children", "template", "overrides"};

// Tests the value after narrowing to float: 1e300 is finite as a double, yet no finite float can
// hold it, and the transform stores floats.
bool FiniteFloat(const json& v) {
    return v.is_number() && std::isfinite(v.get<float>());
}

// `out` is written only after all three elements pass, so a failed read leaves it as it was. The
// exact size check also lets the rotation code tell Euler angles from a quaternion.
bool ReadVec3(const json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) {
        return false;
    }
    for (const auto& c : v) {
        if (!FiniteFloat(c)) {
            return false;
        }
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

} // namespace

// An absent key leaves that property alone, which lets the same method serve new objects, template
// roots and override targets. Keys are all checked before anything is set, but a wrong value found
// later leaves the properties before it already applied.
bool TreeBuilder::ApplyProperties(GameObject& object, const json& node, const std::string& jsonPath) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!NodeKeys.contains(it.key())) {
            _context.Fail(JsonPathAppend(jsonPath, it.key()), "unknown key '" + it.key() + "'");
            return false;
        }
    }
    auto fail = [&](const char* key, const std::string& message) {
        _context.Fail(JsonPathAppend(jsonPath, key), message);
        return false;
    };
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) {
            return fail("name", "expected a string");
        }
        object.SetName(it->get<std::string>());
    }
    if (auto it = node.find("tag"); it != node.end()) {
        if (!it->is_string()) {
            return fail("tag", "expected a string");
        }
        object.SetTag(it->get<std::string>());
    }
    if (auto it = node.find("layer"); it != node.end()) {
        // Starts out of range so that a value that is neither a string nor an integer, such as
        // true or 1.5, fails the same range check as an unknown layer.
        int layer = -1;
        if (it->is_string()) {
            layer = Layers::NameToLayer(it->get<std::string>());
        } else if (it->is_number_integer()) {
            layer = it->get<int>();
        }
        if (layer < 0 || layer >= Layers::Count) {
            return fail("layer", "unknown layer " + it->dump());
        }
        object.SetLayer(layer);
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (!it->is_boolean()) {
            return fail("active", "expected true or false");
        }
        object.SetActive(it->get<bool>());
    }
    Transform& t = object.transform();
    if (auto it = node.find("position"); it != node.end()) {
        Vec3 p;
        if (!ReadVec3(*it, p)) {
            return fail("position", "expected [x, y, z]");
        }
        t.SetLocalPosition(p);
    }
    if (auto it = node.find("rotation"); it != node.end()) {
        // The array's length picks the form: three numbers are Euler degrees, while four fail
        // ReadVec3 on size and go on to the quaternion branch.
        Vec3 euler;
        if (ReadVec3(*it, euler)) {
            t.SetLocalRotation(QuatFromEuler(euler));
        } else if (it->is_array() && it->size() == 4 && FiniteFloat((*it)[0]) && FiniteFloat((*it)[1]) &&
                   FiniteFloat((*it)[2]) && FiniteFloat((*it)[3])) {
            // Content puts w last but the constructor takes it first, so [0, 0, 0, 1] becomes
            // Quat(1, 0, 0, 0), the identity.
            t.SetLocalRotation(Quat((*it)[3].get<float>(), (*it)[0].get<float>(), (*it)[1].get<float>(),
                                    (*it)[2].get<float>()));
        } else {
            return fail("rotation", "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
        }
    }
    if (auto it = node.find("scale"); it != node.end()) {
        Vec3 s;
        if (!ReadVec3(*it, s)) {
            return fail("scale", "expected [x, y, z]");
        }
        t.SetLocalScale(s);
    }
    return true;
}

// With `mergeExisting`, an entry adjusts the component of its type that the object already has,
// and adds one only if there is none; without it, each entry adds a component. Field values are
// queued here, not read.
bool TreeBuilder::AddComponents(GameObject& object, const json& node, const std::string& jsonPath,
                                bool mergeExisting) {
    auto it = node.find("components");
    if (it == node.end()) {
        return true;
    }
    const std::string listPath = JsonPathAppend(jsonPath, "components");
    if (!it->is_array()) {
        _context.Fail(listPath, "expected an array of components");
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const json& entry = (*it)[i];
        std::string path = JsonPathAppend(listPath, i);
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            _context.Fail(path, "expected {\"type\": ..., \"fields\": {...}}");
            return false;
        }
        for (auto key = entry.begin(); key != entry.end(); ++key) {
            if (key.key() != "type" && key.key() != "enabled" && key.key() != "fields") {
                _context.Fail(JsonPathAppend(path, key.key()), "unknown key '" + key.key() + "'");
                return false;
            }
        }
        const std::string type = entry["type"].get<std::string>();
        Component* component = nullptr;
        bool isNew = false;
        if (mergeExisting) {
            // The first match wins, so entries can't reach a second component of the same type.
            for (const auto& existing : object.Components()) {
                if (type == existing->GetTypeName()) {
                    component = existing.get();
                    break;
                }
            }
        }
        if (component == nullptr) {
            std::unique_ptr<Component> created = ComponentRegistry::Create(type);
            if (created == nullptr) {
                _context.Fail(JsonPathAppend(path, "type"), "unknown component type '" + type + "'");
                return false;
            }
            component = object.AddComponent(std::move(created));
            isNew = true;
        }
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
            // The switch belongs to Behaviour; for another component the cast gives null and the
            // entry is refused below.
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (!enabled->is_boolean()) {
                _context.Fail(JsonPathAppend(path, "enabled"), "expected true or false");
                return false;
            }
            if (behaviour == nullptr) {
                _context.Fail(JsonPathAppend(path, "enabled"), "'" + type + "' cannot be switched off");
                return false;
            }
            behaviour->SetEnabled(enabled->get<bool>());
        }
        if (auto fields = entry.find("fields"); fields != entry.end()) {
            // The queue holds a pointer into the caller's document, not a copy, so that JSON must
            // not be moved or changed before ApplyFields.
            _pending.push_back({component, &*fields, std::move(path += "/fields")});
        } else if (isNew) {
            // A new component without fields still has its required fields checked.
            static const json NoFields = json::object();
            // The shared object is static because the queue keeps its address after this call
            // returns. A merged component without "fields" is not queued, so its values stay as
            // they are.
            _pending.push_back({component, &NoFields, std::move(path += "/fields")});
        }
    }
    return true;
}

// The template's own build reads its fields before returning, so values this node queues are read
// after them and override them. "name" is optional here, since the root already has one.
GameObject* TreeBuilder::BuildFromTemplate(const json& node, const std::string& jsonPath,
                                           GameObject* parent) {
    const json& ref = node["template"];
    if (!ref.is_string()) {
        _context.Fail(JsonPathAppend(jsonPath, "template"), "expected a resource path");
        return nullptr;
    }
    const std::string& path = ref.get_ref<const std::string&>();
    Result<GameObject*> built = BuildTemplateAt(path, _world, parent, _context, _checking);
    if (!built) {
        _context.Fail(JsonPathAppend(jsonPath, "template"),
                      "cannot load template '" + path + "' (" + built.GetError().ToString() + ")");
        return nullptr;
    }
    GameObject* root = *built;
    // Null without an error means that the build itself failed and has already reported its fault
    // to _context, so nothing is added here.
    if (root == nullptr) {
        return nullptr;
    }
    if (!ApplyProperties(*root, node, jsonPath) || !AddComponents(*root, node, jsonPath, true)) {
        return nullptr;
    }
    if (auto overrides = node.find("overrides"); overrides != node.end()) {
        const std::string overridesPath = JsonPathAppend(jsonPath, "overrides");
        if (!overrides->is_object()) {
            _context.Fail(overridesPath, "expected {\"Child/Path\": {...}}");
            return nullptr;
        }
        // Runs before this node's own children are built, so the keys reach the template's objects
        // and not those added under "children".
        for (auto it = overrides->begin(); it != overrides->end(); ++it) {
            const std::string path = JsonPathAppend(overridesPath, it.key());
            Transform* target = root->transform().Find(it.key());
            if (target == nullptr) {
                _context.Fail(path, "the template has no object '" + it.key() + "'");
                return nullptr;
            }
            // ApplyProperties would accept these three keys without acting on them, so they must
            // be refused here.
            if (!it->is_object() || it->contains("children") || it->contains("template") ||
                it->contains("overrides")) {
                _context.Fail(path, "an override sets properties and components only");
                return nullptr;
            }
            if (!ApplyProperties(target->gameObject(), *it, path) ||
                !AddComponents(target->gameObject(), *it, path, true)) {
                return nullptr;
            }
        }
    }
    return BuildChildren(node, jsonPath, *root) ? root : nullptr;
}

// A missing list counts as success; the first child that fails stops the rest.
bool TreeBuilder::BuildChildren(const json& node, const std::string& jsonPath, GameObject& parent) {
    auto children = node.find("children");
    if (children == node.end()) {
        return true;
    }
    const std::string listPath = JsonPathAppend(jsonPath, "children");
    if (!children->is_array()) {
        _context.Fail(listPath, "expected an array");
        return false;
    }
    for (size_t i = 0; i < children->size(); ++i) {
        if (!BuildNode((*children)[i], JsonPathAppend(listPath, i), &parent)) {
            return false;
        }
    }
    return true;
}

GameObject* TreeBuilder::BuildNode(const json& node, const std::string& jsonPath, GameObject* parent) {
    if (!node.is_object()) {
        _context.Fail(jsonPath, "expected an object node");
        return nullptr;
    }
    if (node.contains("template")) {
        return BuildFromTemplate(node, jsonPath, parent);
    }
    // "overrides" is a known node key, so without this check it would be dropped unnoticed on a
    // plain node.
    if (node.contains("overrides")) {
        _context.Fail(JsonPathAppend(jsonPath, "overrides"), "overrides need a template");
        return nullptr;
    }
    if (!node.contains("name") || !node["name"].is_string()) {
        _context.Fail(JsonPathAppend(jsonPath, "name"), "every object needs a name");
        return nullptr;
    }
    // The object is created without being awakened; Instantiate does that once the whole tree is
    // built and its fields are read.
    GameObject* object = _world.CreateUnderConstruction(node["name"].get<std::string>(), parent);
    if (!ApplyProperties(*object, node, jsonPath) || !AddComponents(*object, node, jsonPath, false)) {
        return nullptr;
    }
    return BuildChildren(node, jsonPath, *object) ? object : nullptr;
}

// Call it after the last BuildNode. Entries are read in the order they were queued, an object's
// components before those of its children. It stops at the first fault and clears the queue only
// on success; since each path is moved out as it is read, a failed pass can't simply be repeated.
void TreeBuilder::ApplyFields(const ObjectResolver& resolver) {
    for (PendingFields& pending : _pending) {
        JsonFieldReader reader(*pending.fields, std::move(pending.jsonPath), _context, &resolver);
        pending.component->Fields(reader);
        reader.Finish();
        if (_context.Failed()) {
            return;
        }
    }
    _pending.clear();
}

// The resolver owns its list of tops, but the objects must outlive it. Names are compared at each
// call, so renaming a top changes which paths match.
ObjectResolver TreeBuilder::ResolverFor(std::vector<GameObject*> tops) {
    return [tops = std::move(tops)](const std::string& path) -> GameObject* {
        if (tops.empty()) {
            return nullptr;
        }
        if (path == ".") {
            return tops.front();
        }
        // "Fighter/Model/HandR" splits into the top's name "Fighter" and the rest "Model/HandR",
        // looked up below it. Without a slash, substr takes the whole path as the name.
        const size_t slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (GameObject* top : tops) {
            if (top->Name() != head) {
                continue;
            }
            if (slash == std::string::npos) {
                return top;
            }
            // If this top lacks the object, the loop goes on, so a later top with the same name
            // can still supply it.
            if (Transform* found = top->transform().Find(std::string_view(path).substr(slash + 1))) {
                return &found->gameObject();
            }
        }
        return nullptr;
    };
}

} // namespace engine
