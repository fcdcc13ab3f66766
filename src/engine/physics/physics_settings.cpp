/*
 * Reads physics settings from JSON and keeps the layer collision matrix. ReadPhysicsSettings loads
 * the document and Parse fills a fresh settings object, stopping at the first fault with its JSON
 * path; keys that are absent keep their defaults. Layers are parsed before ignored pairs, because
 * the pairs refer to layers by name. ApplyLayerNames is a separate step that changes the
 * engine-wide layer table.
 */
#include "engine/physics/physics_settings.h"

#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

bool PhysicsSettings::LayersCollide(int a, int b) const {
    // The check comes before the lookup because an index outside the layer range would read past
    // the array or shift too far.
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) {
        return false;
    }
    return (collisionMasks[a] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) {
        return;
    }
    // Both masks change together to keep the matrix symmetric. Ignoring layers 3 and 5 clears bit
    // 5 of collisionMasks[3] and bit 3 of collisionMasks[5].
    if (collide) {
        collisionMasks[a] |= 1u << b;
        collisionMasks[b] |= 1u << a;
    } else {
        collisionMasks[a] &= ~(1u << b);
        collisionMasks[b] &= ~(1u << a);
    }
}

namespace {

using nlohmann::json;

bool ReadVec3(const json& value, Vec3& out) {
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    // A bad third element leaves the first two already written to out; Parse then fails and its
    // settings are not returned.
    for (size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) {
            return false;
        }
        out[static_cast<int>(i)] = value[i].get<float>();
    }
    return true;
}

int FindLayer(const PhysicsSettings& settings, const std::string& name) {
    // Searches the names from the file only, so a built-in layer must be listed there before a
    // pair can name it.
    for (const auto& [index, layerName] : settings.layerNames) {
        if (layerName == name) {
            return index;
        }
    }
    return -1;
}

Result<void> Parse(const json& document, const std::string& file, PhysicsSettings& settings) {
    auto fail = [&](std::string path, std::string message) {
        return Error{file, std::move(path), std::move(message)};
    };
    if (!document.is_object()) {
        return fail("", "expected an object");
    }
    if (auto it = document.find("gravity"); it != document.end() && !ReadVec3(*it, settings.gravity)) {
        return fail("/gravity", "expected three finite numbers");
    }
    if (auto it = document.find("layers"); it != document.end()) {
        if (!it->is_array()) {
            return fail("/layers", "expected an array of {\"index\", \"name\"}");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& entry = (*it)[i];
            const std::string path = "/layers/" + std::to_string(i);
            if (!entry.is_object() || !entry.contains("index") || !entry["index"].is_number_integer() ||
                !entry.contains("name") || !entry["name"].is_string()) {
                return fail(path, "expected {\"index\": integer, \"name\": string}");
            }
            // The range is checked at 64 bits, before the cast to int: 4294967296 would otherwise
            // narrow to 0 and pass for the default layer.
            const int64_t index = entry["index"].get<int64_t>();
            const std::string name = entry["name"].get<std::string>();
            if (index < 0 || index >= Layers::Count) {
                return fail(path + "/index", "layer index must be 0 to 31");
            }
            if (name.empty()) {
                return fail(path + "/name", "layer name is empty");
            }
            if (index == 0 && name != "Default") {
                return fail(path + "/name", "layer 0 is always \"Default\"");
            }
            // Compares with the entries accepted so far, so the path in the error is that of the
            // later duplicate.
            for (const auto& [otherIndex, otherName] : settings.layerNames) {
                if (otherIndex == index || otherName == name) {
                    return fail(path, "layer \"" + name + "\" or index " + std::to_string(index) +
                                          " is defined twice");
                }
            }
            settings.layerNames.emplace_back(static_cast<int>(index), name);
        }
    }
    if (auto it = document.find("ignoreCollisions"); it != document.end()) {
        if (!it->is_array()) {
            return fail("/ignoreCollisions", "expected an array of layer-name pairs");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& pair = (*it)[i];
            const std::string path = "/ignoreCollisions/" + std::to_string(i);
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                return fail(path, "expected two layer names");
            }
            const int a = FindLayer(settings, pair[0].get<std::string>());
            const int b = FindLayer(settings, pair[1].get<std::string>());
            if (a < 0 || b < 0) {
                return fail(path, "names a layer not listed under \"layers\"");
            }
            // Masks start with all bits set, so only ignored pairs need listing. Repeating a pair
            // or giving it in reverse changes nothing more.
            settings.SetLayersCollide(a, b, false);
        }
    }
    return {};
}

} // namespace

Result<PhysicsSettings> ReadPhysicsSettings(const std::string& file) {
    KA_TRY_ASSIGN(const json document, Resources::ReadJsonFile(file));
    PhysicsSettings settings;
    KA_TRY(Parse(document, file, settings));
    return settings;
}

void ApplyLayerNames(const PhysicsSettings& settings) {
    // Without the reset, names applied by an earlier call would remain next to the new ones.
    Layers::Reset();
    for (const auto& [index, name] : settings.layerNames) {
        Layers::SetName(index, name);
    }
}

} // namespace engine
