/*
 * Maps type names to factories for state behaviours, held as a service of the current engine,
 * which must therefore exist before either call.
 */
#include "engine/anim/state_behaviour.h"

#include "engine/core/engine.h"

#include <map>

namespace engine {

namespace {
struct BehaviourFactories {
    std::map<std::string, StateBehaviourRegistry::Factory, std::less<>> byName;
};
std::map<std::string, StateBehaviourRegistry::Factory, std::less<>>& Factories() {
    return Engine::Current().Service<BehaviourFactories>().byName;
}
} // namespace

void StateBehaviourRegistry::Register(const std::string& typeName, Factory factory) {
    // Assignment replaces, so the last factory registered under a name wins.
    Factories()[typeName] = std::move(factory);
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(std::string_view typeName) {
    auto it = Factories().find(typeName);
    return it == Factories().end() ? nullptr : it->second();
}

} // namespace engine
