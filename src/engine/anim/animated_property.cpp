/*
 * Maps a component type name and a property name to the getter and setter that animate it, kept as
 * a service of the current engine, and recognises the transform's built-in channels by name alone.
 */
#include "engine/anim/animated_property.h"

#include "engine/core/engine.h"

#include <map>
#include <utility>

namespace engine {

namespace {
using Key = std::pair<std::string, std::string>;
struct PropertyTable {
    std::map<Key, AnimatedPropertyAccess> byKey;
};
std::map<Key, AnimatedPropertyAccess>& Table() {
    return Engine::Current().Service<PropertyTable>().byKey;
}
} // namespace

void AnimatedProperties::Register(const std::string& componentType, const std::string& property,
                                  AnimatedPropertyAccess access) {
    // Registering a pair again replaces its accessors in place, and map nodes do not move, so
    // pointers handed out by Find stay valid.
    Table()[{componentType, property}] = std::move(access);
}

const AnimatedPropertyAccess* AnimatedProperties::Find(std::string_view componentType,
                                                       std::string_view property) {
    auto it = Table().find({std::string(componentType), std::string(property)});
    return it == Table().end() ? nullptr : &it->second;
}

bool AnimatedProperties::IsTransformProperty(std::string_view property) {
    static constexpr std::string_view groups[] = {"localPosition.", "localScale.", "localEulerAngles."};
    for (std::string_view group : groups) {
        // The length test admits exactly one character after the group: localPosition.x is 14 + 1
        // characters long, while localPosition.xy fails here.
        if (property.size() == group.size() + 1 && property.substr(0, group.size()) == group) {
            const char axis = property.back();
            return axis == 'x' || axis == 'y' || axis == 'z';
        }
    }
    return false;
}

} // namespace engine
