/*
 * Walks the object tree depth first and serialises it into one JSON string. DumpWorldState starts
 * at the world's roots and DumpObject recurses through the transform children, handing each
 * component a JsonFieldWriter. Siblings keep their transform order, while nlohmann's json sorts
 * object keys by name, so the order of the initialisers does not show in the output.
 */
#include "engine/resources/state_dump.h"

#include "engine/core/world.h"
#include "engine/resources/json_fields.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

json DumpObject(GameObject& object) {
    const Transform& t = object.transform();
    json components = json::array();
    for (const auto& component : object.Components()) {
        JsonFieldWriter writer;
        component->Fields(writer);
        // Only a Behaviour has an enabled flag; for other components the cast gives null and they
        // are reported as enabled.
        const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
        components.push_back({{"type", component->GetTypeName()},
                              {"enabled", behaviour == nullptr || behaviour->Enabled()},
                              {"fields", writer.Take()}});
    }
    json children = json::array();
    for (Transform* child : t.Children()) {
        children.push_back(DumpObject(child->gameObject()));
    }
    const Vec3& p = t.LocalPosition();
    const Quat& r = t.LocalRotation();
    const Vec3& s = t.LocalScale();
    return json{{"path", object.Path()},
                {"name", object.Name()},
                {"tag", object.Tag()},
                {"layer", object.Layer()},
                {"active", object.ActiveSelf()},
                {"position", {p.x, p.y, p.z}},
                {"rotation", {r.x, r.y, r.z, r.w}},
                {"scale", {s.x, s.y, s.z}},
                {"components", std::move(components)},
                {"children", std::move(children)}};
}

} // namespace

std::string DumpWorldState(World& world, uint64_t seed, const std::string& sceneName) {
    json objects = json::array();
    for (GameObject* root : world.Roots()) {
        objects.push_back(DumpObject(*root));
    }
    json document = json::object();
    document["frame"] = world.GetTime().frameCount;
    document["time"] = world.GetTime().time;
    document["seed"] = seed;
    document["scene"] = sceneName;
    document["objects"] = std::move(objects);
    // dump() without an indent writes a single line. It writes NaN and infinity as null and throws
    // on a string that is not valid UTF-8.
    return document.dump();
}

} // namespace engine
