#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace levelgen {

// The street settings the levels stand in, in rotation order.
const std::vector<std::string>& StreetNames();
// A setting's template: its light, a plain fighting floor, props along the back edge, the buildings
// behind them and a far skyline that scrolls slower, from z = -25 to z = `length` - 25.
nlohmann::ordered_json StreetTemplate(const std::string& name, double length);

} // namespace levelgen
