#pragma once

#include "engine/core/error.h"
#include "game/level/level_start.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace game {

// What a run of the game asks for at its start; the command line fills it in, and every way of
// starting the game goes through StartRun.
struct RunRequest {
    // The first scene by name; empty: the first of the build list. Ignored when a level is asked for.
    std::string scene;
    // Without a scene: the demo scene ("Arena") when the build list has it, else the first scene.
    bool demoScene = false;
    // A level started at once, past the Level scene's menu.
    std::optional<LevelStart> level;
    // Levels the bot plays in a row from the Level scene's menu, shopping in between (with autoplay),
    // on this difficulty (saved as the menu saves it; without it the saved one).
    std::optional<int> campaign;
    std::optional<int> campaignDifficulty;
    // Without a level: the hero picked on the start panel of a scene that offers one (SkillYard).
    std::optional<int> sceneHero;
    // The skill level (0 to 1000) of every levelled enemy the run creates.
    std::optional<int> enemyLevel;
    // A bot plays the hero, and the level's screens, through the input layer.
    bool autoplay = false;
    // The bot leaves the hero's skills unused.
    bool noSkills = false;
    // The bot plays the fight with a finger on the on-screen controls rather than with the keys.
    bool botTouch = false;
    // The controls prompts of a new save's first level, also in a level or autoplayed run.
    bool controlsPrompts = false;
    // The run's seed; the bot draws its choices from a generator of its own seeded from it.
    uint64_t seed = 0;
};

struct BotCampaign;

// What the run adds to `world` before the screen opens: the bot that plays the hero (and the menu), so
// it reads before the window's own input sources. Returns the campaign's books, kept by the bot, when
// a campaign is asked for.
const BotCampaign* PrepareRun(engine::World& world, const RunRequest& request);

// Hands the level to the fight, saves the difficulty, loads the "Level" scene into `world` and starts
// the level with the hero, past the scene's menu. Errors are logged where they arise: a missing or
// broken level template or Level scene is a content error, a hero the scene does not know BadInput.
engine::Result<void> StartLevel(engine::World& world, const LevelStart& start);

// Starts the run in `world`, whose systems are installed: the enemy levels, the first scene or level. Errors
// are logged where they arise; a request the content cannot serve (an unknown scene, an unknown hero) is
// BadInput, broken content a content error.
engine::Result<void> StartRun(engine::World& world, const RunRequest& request);

} // namespace game
