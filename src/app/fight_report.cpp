/*
 * Turns the state of a fight into a JSON report and into short text lines, and returns them as
 * strings without writing any file. Fighters are first copied out of the fight log into plain
 * summaries, which both the JSON and the text are built from. When a level summary is passed in,
 * its outcome takes precedence over the log's winner, and its own list of fighters, if it holds
 * one, replaces the log's. A bot campaign adds a part to the JSON and has its own text lines.
 */
#include "app/fight_report.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/control/player_control.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// Writes an explicit null for a missing number, so the key is still there and frame 0 differs from
// "did not happen". Both arms are wrapped in json because the conditional needs one common type.
nlohmann::json NumberOrNull(const std::optional<int>& frame) {
    return frame ? nlohmann::json(*frame) : nlohmann::json(nullptr);
}

// A level left for the next one is reported with its own fighters, not the next level's.
std::vector<FighterSummary> FightersOf(const game::FightLog& log, const std::optional<LevelSummary>& level) {
    // A stored list is used even when it is empty; only a missing one falls back to the log's
    // fighters.
    return level && level->fighters ? *level->fighters : SummariseFighters(log);
}

// ordered_json keeps the keys in the order they are added here, where plain json would sort them
// by name. Adding a key in the middle therefore changes the layout of the output.
nlohmann::ordered_json CampaignJson(const game::BotCampaign& campaign) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const game::CampaignLevel& level : campaign.levels) {
        nlohmann::ordered_json l;
        l["level"] = level.level;
        l["difficulty"] = level.difficulty;
        l["hero"] = level.heroId;
        l["hero_name"] = level.hero;
        l["outcome"] = level.outcome.empty() ? nlohmann::json(nullptr) : nlohmann::json(level.outcome);
        l["oranges_before"] = level.balanceBefore;
        l["oranges_after"] = NumberOrNull(level.balanceAfter);
        l["oranges_earned"] = level.Earned();
        l["oranges_spent"] = level.Spent();
        l["oranges_rewarded"] = level.rewarded;
        // Created as an array explicitly, so a level without purchases is written as [] and not as
        // null.
        nlohmann::ordered_json bought = nlohmann::ordered_json::array();
        for (const game::CampaignPurchase& purchase : level.bought) {
            // nlohmann's json reads a list of pairs that each start with a string as an object, so
            // this adds {"what": ..., "price": ...} and not nested arrays.
            bought.push_back({{"what", purchase.what}, {"price", purchase.price}});
        }
        l["bought"] = std::move(bought);
        levels.push_back(std::move(l));
    }
    nlohmann::ordered_json part;
    part["levels_wanted"] = campaign.levelsWanted;
    part["finished"] = campaign.finished;
    part["levels"] = std::move(levels);
    return part;
}

// Returns string literals, so the pointer can go straight into snprintf. Any word not listed falls
// through to "undecided at the frame limit"; a new outcome needs its own branch here.
const char* OutcomeWords(const std::string& outcome) {
    if (outcome == "completed") {
        return "completed";
    }
    if (outcome == "game_over") {
        return "lost (game over)";
    }
    if (outcome == "stalled") {
        return "stalled (nothing moved on for 30 s)";
    }
    return "undecided at the frame limit";
}

} // namespace

std::vector<FighterSummary> SummariseFighters(const game::FightLog& log) {
    std::vector<FighterSummary> summaries;
    for (const auto& tally : log.Tallies()) {
        // Path, name and health are read from the live fighter, so a tally whose fighter is gone
        // is skipped and appears in neither the JSON nor the text.
        const game::CharacterControl* fighter = tally.fighter.Get();
        if (fighter == nullptr) {
            continue;
        }
        // The reference is good only until the next emplace_back, which may move the vector's
        // storage; it is not kept beyond this round.
        FighterSummary& summary = summaries.emplace_back();
        summary.path = fighter->gameObject().Path();
        summary.templatePath = fighter->gameObject().SourceTemplate();
        summary.name = fighter->gameObject().Name();
        // Having a player control is what makes a fighter the hero. The "team" in the JSON and the
        // choice of fighters in the text lines both rest on this flag.
        summary.hero = static_cast<bool>(fighter->_playerControl);
        summary.health = fighter->_currentHealth;
        summary.maxHealth = fighter->_maximumHealth;
        summary.state = game::AnimStatesName(fighter->_state);
        summary.tally = tally;
    }
    // Sorting by path makes the output independent of the order of the log's tallies. The sort is
    // stable, so fighters with equal paths keep the log's order and the result is repeatable.
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const FighterSummary& a, const FighterSummary& b) { return a.path < b.path; });
    return summaries;
}

std::string FightReportJson(const engine::World& world, const game::FightLog& log, const std::string& scene,
                            unsigned long long seed, const std::optional<LevelSummary>& level,
                            const game::BotCampaign* campaign) {
    using Winner = game::FightLog::Winner;
    nlohmann::ordered_json report;
    report["scene"] = scene;
    report["seed"] = seed;
    report["frames"] = world.GetTime().frameCount;
    report["decided_at_frame"] = NumberOrNull(log.DecidedAtFrame());
    report["winner"] = log.GetWinner() == Winner::Player    ? nlohmann::json("player")
                       : log.GetWinner() == Winner::Enemies ? nlohmann::json("enemies")
                                                            : nlohmann::json(nullptr);
    // Assigning to a key that exists replaces its value in place, so "decided_at_frame" and
    // "winner" stay where they were, after "frames".
    if (level) {
        // A level is decided by its own end, not by the first wave's last enemy.
        report["decided_at_frame"] = NumberOrNull(level->decidedAtFrame);
        // Any other outcome, such as "stalled" or an empty one, gives null, even if the log has
        // already named a winner.
        report["winner"] = level->outcome == "completed"   ? nlohmann::json("player")
                           : level->outcome == "game_over" ? nlohmann::json("enemies")
                                                           : nlohmann::json(nullptr);
        nlohmann::ordered_json l;
        l["level"] = level->level;
        l["waves"] = level->waves;
        l["waves_cleared"] = level->wavesCleared;
        l["oranges_collected"] = level->orangesCollected;
        l["outcome"] = level->outcome.empty() ? nlohmann::json(nullptr) : nlohmann::json(level->outcome);
        l["revives"] = level->revives;
        l["double_video"] = level->doubleVideo;
        l["next_level"] = NumberOrNull(level->nextLevel);
        report["level"] = std::move(l);
    }
    nlohmann::ordered_json fighters = nlohmann::ordered_json::array();
    // The returned vector is a temporary, but the range-for keeps it alive for the whole loop, so
    // the references into it stay valid.
    for (const FighterSummary& fighter : FightersOf(log, level)) {
        const game::FightLog::Tally& tally = fighter.tally;
        nlohmann::ordered_json f;
        f["path"] = fighter.path;
        f["template"] = fighter.templatePath;
        f["team"] = fighter.hero ? "player" : "enemy";
        f["health"] = fighter.health;
        f["max_health"] = fighter.maxHealth;
        f["state"] = fighter.state;
        f["dead_at_frame"] = NumberOrNull(tally.deadAtFrame);
        f["hits_dealt"] = tally.hitsDealt;
        f["hits_taken"] = tally.hitsTaken;
        f["damage_dealt"] = tally.damageDealt;
        f["damage_taken"] = tally.damageTaken;
        f["knockdowns"] = tally.knockdowns;
        f["grabs"] = tally.grabs;
        f["weapon_pickups"] = tally.weaponPickups;
        f["throws"] = tally.throws;
        f["lifts"] = tally.lifts;
        f["blocks"] = tally.blocks;
        f["dodges"] = tally.dodges;
        fighters.push_back(std::move(f));
    }
    report["fighters"] = std::move(fighters);
    // Without a campaign the key is left out altogether, as "level" is without a level, whereas
    // single missing values are written as null.
    if (campaign != nullptr) {
        report["campaign"] = CampaignJson(*campaign);
    }
    // Indents by two spaces and adds no final newline. dump throws on text that is not valid
    // UTF-8, so names and paths have to be.
    return report.dump(2);
}

std::vector<std::string> CampaignSummaryLines(const game::BotCampaign& campaign) {
    std::vector<std::string> lines;
    for (const game::CampaignLevel& level : campaign.levels) {
        // Gives, for example, "campaign: level 3 with Rico completed, 120 oranges earned, 80
        // spent", followed by "; boots for 80" for each purchase. The outcome is the raw word, not
        // the phrase from OutcomeWords.
        std::string line = "campaign: level " + std::to_string(level.level) + " with " + level.hero + " " +
                           (level.outcome.empty() ? "undecided" : level.outcome) + ", " +
                           std::to_string(level.Earned()) + " oranges earned, " +
                           std::to_string(level.Spent()) + " spent";
        for (const game::CampaignPurchase& purchase : level.bought) {
            line += "; " + purchase.what + " for " + std::to_string(purchase.price);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> FightSummaryLines(const engine::World& world, const game::FightLog& log,
                                           const std::optional<LevelSummary>& level) {
    std::vector<std::string> lines;
    // One buffer serves all lines; emplace_back copies it into a string before the next use.
    // snprintf cuts a longer line at 199 characters and still ends it properly.
    char text[200];
    // Game time at 60 frames a second, not wall time: frame 150 is 2.5 s.
    const auto seconds = [](int frame) { return static_cast<double>(frame) / 60.0; };
    // A level without an outcome yet falls through to the log's own result below.
    if (level && !level->outcome.empty()) {
        // If the level has no deciding frame, the time shown is the world's current frame count.
        std::snprintf(text, sizeof text,
                      "level %d %s at %.1f s: %d of %d waves cleared, %d oranges collected", level->level,
                      OutcomeWords(level->outcome),
                      seconds(level->decidedAtFrame.value_or(world.GetTime().frameCount)),
                      level->wavesCleared, level->waves, level->orangesCollected);
        lines.emplace_back(text);
        if (level->revives > 0 || level->doubleVideo || level->nextLevel) {
            // The temporary from to_string lives until the end of this whole statement, so its
            // c_str() is still valid while snprintf reads it.
            std::snprintf(text, sizeof text, "after it: %d revives, reward %s, next level %s", level->revives,
                          level->doubleVideo ? "doubled by video" : "not doubled",
                          level->nextLevel ? std::to_string(*level->nextLevel).c_str() : "not started");
            lines.emplace_back(text);
        }
    } else if (log.DecidedAtFrame()) {
        // Only Player is tested, so any other winner value in a decided fight is worded as a win
        // for the enemies.
        std::snprintf(text, sizeof text, "fight decided at %.1f s: %s", seconds(*log.DecidedAtFrame()),
                      log.GetWinner() == game::FightLog::Winner::Player ? "the hero won" : "the enemies won");
        lines.emplace_back(text);
    } else {
        lines.emplace_back("fight not decided yet");
    }
    for (const FighterSummary& fighter : FightersOf(log, level)) {
        // Only heroes get a text line; the enemies' numbers are in the JSON report.
        if (!fighter.hero) {
            continue;
        }
        const game::FightLog::Tally& tally = fighter.tally;
        std::snprintf(
            text, sizeof text,
            "%s: %.1f of %.0f health, %d hits dealt, %d taken, %d blocked, %d dodged, %d weapons picked up",
            fighter.name.c_str(), static_cast<double>(fighter.health), static_cast<double>(fighter.maxHealth),
            tally.hitsDealt, tally.hitsTaken, tally.blocks, tally.dodges, tally.weaponPickups);
        lines.emplace_back(text);
    }
    return lines;
}

} // namespace app
