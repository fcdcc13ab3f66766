#pragma once

#include "engine/core/component.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Component types content may name, each registered once by its module's registration function
// (called by the app and by tests): RegisterComponent<CharacterControl>().
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <typename T> static void RegisterComponent() {
        Register(T::TypeName, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    static void Register(const std::string& typeName, Factory factory);
    static bool IsRegistered(const std::string& typeName);
    // Null for an unknown type.
    static std::unique_ptr<Component> Create(const std::string& typeName);
};

} // namespace engine
