/*
 * Starts a chosen level from outside the level scene. The level number and the optional difficulty
 * are stored first, because the scene reads them while it loads. The level's template is then
 * loaded as a check, the "Level" scene is loaded, and its start panel is told to play the chosen
 * hero. A failure at a step returns its error and skips the later steps.
 */
#include "game/level/level_start.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/global_variables.h"
#include "game/level/level_rules.h"
#include "game/level/level_start_panel.h"

#include <string>

namespace game {

namespace {

// Writes the error to the log and hands it back, so a failing step can log and return in one
// statement.
engine::Error Logged(engine::Error error) {
    engine::Log::Error(error.ToString());
    return error;
}

} // namespace

engine::Result<void> StartLevel(engine::World& world, const LevelStart& start) {
    GlobalVariables::_level = start.level;
    if (start.difficulty) {
        DataFunctions::SaveData(Config::PP_Diffuculty, *start.difficulty);
    }
    // A broken or missing level template is refused before the scene loads, naming the file.
    const std::string path = "Levels/Level" + std::to_string(level_rules::TemplateNumber(start.level));
    // Only success matters here, so the loaded template is not kept.
    KA_TRY(engine::Resources::TryLoad<engine::ObjectTemplate>(path));
    KA_TRY(engine::SceneManager::LoadScene(world, "Level"));
    // The panel belongs to the scene just loaded, so this search has to follow LoadScene.
    LevelStartPanel* panel = world.FindObjectOfType<LevelStartPanel>(true);
    if (panel == nullptr) {
        return Logged(
            engine::Error::Of(engine::ErrorCode::Content,
                              "content error: scenes/Level.json: the scene has no LevelStartPanel"));
    }
    if (!panel->Play(start.hero)) {
        return Logged(
            engine::Error::Of(engine::ErrorCode::BadInput,
                              "no hero with id " + std::to_string(start.hero) + " in the Level scene"));
    }
    return {};
}

} // namespace game
