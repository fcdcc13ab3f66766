/*
 * Boils the fight log and the level summary down to one number and compares it with the last
 * frame's, beside the hero's furthest z. Progress in either restarts the wait; when StallSeconds
 * of game time pass without any, the frame number is stored and later calls return at once, so a
 * stall is final.
 */
#include "app/progress_watch.h"

#include "app/fight_report.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/fighter/fight_log.h"

#include <algorithm>

namespace app {

namespace {

// The walk along the level that counts as getting on.
constexpr float FurtherStep = 0.5f;

long long MarksOf(const game::FightLog* log, const LevelSummary* level) {
    long long marks = 0;
    if (log != nullptr) {
        for (const game::FightLog::Tally& tally : log->Tallies()) {
            marks += tally.hitsDealt + tally.hitsTaken + tally.blocks + tally.dodges + tally.grabs +
                     tally.lifts + tally.throws + tally.weaponPickups + (tally.deadAtFrame ? 1 : 0);
        }
        marks += log->DecidedAtFrame() ? 1 : 0;
    }
    if (level != nullptr) {
        marks += level->wavesCleared + level->orangesCollected + level->revives +
                 (level->outcome.empty() ? 0 : 1) + (level->nextLevel ? 1 : 0);
    }
    return marks;
}

} // namespace

void ProgressWatch::AfterFrame(engine::World& world, const game::FightLog* log, const LevelSummary* level) {
    if (_stalledAtFrame) {
        return;
    }
    const double now = world.GetTime().time;
    bool progress = false;
    const long long marks = MarksOf(log, level);
    // A sum that falls counts as much as one that rises. The starting -1 lies below a sum of
    // counts, so the first frame sets the timer.
    if (marks != _marks) {
        _marks = marks;
        progress = true;
    }
    if (const engine::GameObject* hero = world.FindWithTag("Player")) {
        const float z = hero->transform().Position().z;
        // From 10, a hero at 10.4 has not got on but at 10.6 has; _furthest stays put in between,
        // so slow steps add up.
        if (!_haveHero || z > _furthest + FurtherStep) {
            _furthest = _haveHero ? std::max(_furthest, z) : z;
            _haveHero = true;
            progress = true;
        }
    }
    if (progress) {
        _lastProgressTime = now;
    } else if (now - _lastProgressTime >= StallSeconds) {
        _stalledAtFrame = world.GetTime().frameCount;
    }
}

} // namespace app
