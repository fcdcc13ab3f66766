#pragma once

#include <optional>

namespace engine {
class World;
}
namespace game {
class FightLog;
}

namespace app {

struct LevelSummary;

// Tells an autoplayed run that still goes somewhere from one that stands still. Progress is a blow
// struck, taken, blocked or dodged, a grab, lift, throw or weapon picked up, a fighter down, a wave
// cleared, an orange collected, the hero further along the level than ever, or the level decided,
// revived or followed by the next. It is measured in game time, so an advertisement (which stops
// game time) never counts as standing still.
class ProgressWatch {
public:
    static constexpr double StallSeconds = 30;

    void AfterFrame(engine::World& world, const game::FightLog* log, const LevelSummary* level);
    // True once nothing has moved on for StallSeconds of game time.
    bool Stalled() const { return _stalledAtFrame.has_value(); }
    // The frame at which the run was found standing still.
    std::optional<int> StalledAtFrame() const { return _stalledAtFrame; }

private:
    long long _marks = -1;
    float _furthest = 0;
    bool _haveHero = false;
    double _lastProgressTime = 0;
    std::optional<int> _stalledAtFrame;
};

} // namespace app
