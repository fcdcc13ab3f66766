#pragma once

#include <string>

namespace engine {
class World;
}
namespace game {
class FightLog;
}

namespace app {

// The fight report of --report: the run, the outcome and every fighter's tally, as JSON.
std::string FightReportJson(const engine::World& world, const game::FightLog& log, const std::string& scene,
                            unsigned long long seed);

} // namespace app
