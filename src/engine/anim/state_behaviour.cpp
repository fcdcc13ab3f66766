#include "engine/anim/state_behaviour.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, StateBehaviourRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateBehaviourRegistry::Factory, std::less<>> factories;
    return factories;
}
} // namespace

void StateBehaviourRegistry::Register(const std::string& typeName, Factory factory) {
    Factories()[typeName] = std::move(factory);
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(std::string_view typeName) {
    auto it = Factories().find(typeName);
    return it == Factories().end() ? nullptr : it->second();
}

} // namespace engine
