// When an autoplayed run counts as standing still, and how the report and its summary say so.
#include "app/fight_report.h"
#include "app/progress_watch.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/fighter/fight_log.h"
#include "support/test_world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

namespace {

// A hero alone in a world, a level's tally and a watch over both, stepped a second at a time; each
// second `play` may change what the watch sees.
struct WatchedRun {
    testing_support::TestWorld world;
    engine::GameObject* hero = nullptr;
    app::LevelSummary level;
    app::ProgressWatch watch;
    game::FightLog log;

    WatchedRun() {
        hero = world->CreateGameObject("Hero");
        hero->SetTag("Player");
    }
    // Steps `seconds` of real time; returns the second (counted from 0) in which the watch found the
    // run standing still.
    std::optional<int> Play(int seconds, const std::function<void(WatchedRun&, int)>& play) {
        for (int second = 0; second < seconds; ++second) {
            play(*this, second);
            for (int frame = 0; frame < 60; ++frame) {
                world.Step();
                watch.AfterFrame(world.world(), &log, &level);
                if (watch.Stalled()) {
                    return second;
                }
            }
        }
        return std::nullopt;
    }
};

TEST(ProgressWatch, ARunStandsStillAfterHalfAMinuteOfGameTimeWithoutProgress) {
    const struct {
        const char* name;
        std::function<void(WatchedRun&, int)> play;
        std::optional<int> stalledIn;
    } cases[] = {
        {"nothing happens", [](WatchedRun&, int) {}, 30},
        {"an orange now and then",
         [](WatchedRun& r, int s) { r.level.orangesCollected += s % 20 == 0 ? 5 : 0; }, std::nullopt},
        {"on along the level",
         [](WatchedRun& r, int s) {
             r.hero->transform().SetPosition(engine::Vec3(0, 0, std::floor(static_cast<float>(s) / 20.0f)));
         },
         std::nullopt},
        {"to and fro on the same ground",
         [](WatchedRun& r, int s) {
             r.hero->transform().SetPosition(engine::Vec3(0, 0, s % 2 == 0 ? 0.0f : -1.0f));
         },
         30},
        {"a wave cleared after 25 s, then nothing",
         [](WatchedRun& r, int s) { r.level.wavesCleared += s == 25; }, 55},
        // A video stops game time: a minute of it is not a minute of standing still.
        {"a minute of video, then 20 s of play",
         [](WatchedRun&, int s) { engine::Time::SetTimeScale(s < 60 ? 0.0f : 1.0f); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedRun run;
        EXPECT_EQ(run.Play(80, c.play), c.stalledIn);
        engine::Time::SetTimeScale(1);
    }
}

TEST(ProgressWatch, AnUndecidedLevelIsReportedAndSummarisedAsStalledOrTimedOut) {
    for (const char* outcome : {"stalled", "timeout"}) {
        SCOPED_TRACE(outcome);
        testing_support::TestWorld world;
        world.Step(90);
        game::FightLog log;
        app::LevelSummary level;
        level.level = 10;
        level.waves = 3;
        level.wavesCleared = 1;
        level.outcome = outcome;
        const auto report =
            nlohmann::json::parse(app::FightReportJson(world.world(), log, "Level", 104, level));
        EXPECT_EQ(report["level"]["outcome"], outcome);
        EXPECT_TRUE(report["winner"].is_null());
        const std::vector<std::string> lines = app::FightSummaryLines(world.world(), log, level);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(std::string("level 10 ") +
                                     (outcome == std::string("stalled") ? "stalled" : "undecided"),
                                 0),
                  0u)
            << lines[0];
    }
}

} // namespace
