#pragma once

#include <string>
#include <variant>

namespace engine {

// One stored value of either preference store, as listed by the stores' List().
using PrefValue = std::variant<int, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
};

// "int", "float" or "string".
const char* PrefKindName(const PrefValue& value);

} // namespace engine
