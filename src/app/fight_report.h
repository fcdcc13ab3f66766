#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/fighter/fight_log.h"
#include "game/menu/bot_campaign.h"

namespace engine {
class World;
}

namespace app {

// One fighter's part of the report, as it stood when it was taken.
struct FighterSummary {
    std::string path;
    std::string templatePath;
    std::string name;
    bool hero = false;
    float health = 0;
    float maxHealth = 0;
    std::string state;
    game::FightLog::Tally tally;
};

// The fighters of the log that are still in play, in the order of their paths.
std::vector<FighterSummary> SummariseFighters(const game::FightLog& log);

// A level's part of the report: which level, how far the hero got and how it ended.
struct LevelSummary {
    int level = 0;
    int wavesCleared = 0;
    int waves = 0;
    int orangesCollected = 0;
    // "completed", "game_over"; for an autoplayed run that ended undecided "stalled" (nothing moved on
    // for half a minute of game time) or "timeout" (the frame limit came first); empty while the level
    // runs.
    std::string outcome;
    std::optional<int> decidedAtFrame;
    // What followed on the level's screens: revives after a game over, the reward doubled by a
    // video, and the level played next.
    int revives = 0;
    bool doubleVideo = false;
    std::optional<int> nextLevel;
    // The level's fighters as they stood on its last screen, once the next level has replaced them;
    // unset while the level's own scene is still in play.
    std::optional<std::vector<FighterSummary>> fighters;
};

// The fight report of --report: the run, the outcome and every fighter's tally, as JSON.
// With `campaign`, a "campaign" part: per level played, the outcome, the oranges earned and spent
// and what was bought.
std::string FightReportJson(const engine::World& world, const game::FightLog& log, const std::string& scene,
                            unsigned long long seed, const std::optional<LevelSummary>& level = std::nullopt,
                            const game::BotCampaign* campaign = nullptr);

// What a person reads at the end of an autoplayed run: the outcome and how the hero fared, one line
// each.
std::vector<std::string> FightSummaryLines(const engine::World& world, const game::FightLog& log,
                                           const std::optional<LevelSummary>& level);

// One line per level of a campaign: the level, the hero, how it ended and the oranges it brought and
// cost.
std::vector<std::string> CampaignSummaryLines(const game::BotCampaign& campaign);

} // namespace app
