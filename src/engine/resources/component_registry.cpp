/*
 * Builds components from the type names that content uses, through factories in a map that is
 * reached by way of the current Engine on each call.
 */
#include "engine/resources/component_registry.h"

#include "engine/core/engine.h"

#include <map>

namespace engine {
namespace {

struct ComponentFactories {
    std::map<std::string, ComponentRegistry::Factory> byName;
};

std::map<std::string, ComponentRegistry::Factory>& Factories() {
    return Engine::Current().Service<ComponentFactories>().byName;
}

} // namespace

void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
    // Registering a name again replaces its earlier factory.
    Factories()[typeName] = std::move(factory);
}

bool ComponentRegistry::IsRegistered(const std::string& typeName) {
    return Factories().contains(typeName);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto it = Factories().find(typeName);
    return it == Factories().end() ? nullptr : it->second();
}

} // namespace engine
