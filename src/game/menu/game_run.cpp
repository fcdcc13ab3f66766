#include "game/menu/game_run.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "game/data/global_variables.h"
#include "game/level/hero_bot.h"
#include "game/level/level_start_panel.h"

#include <algorithm>
#include <memory>

namespace game {

namespace {

engine::Result<void> LoadFirstScene(engine::World& world, const std::string& scene) {
    if (scene.empty()) {
        return engine::SceneManager::LoadScene(world, 0);
    }
    engine::Result<void> loaded = engine::SceneManager::LoadScene(world, scene);
    const auto& known = engine::SceneManager::BuildList();
    if (!loaded && std::find(known.begin(), known.end(), scene) == known.end()) {
        // Asked for a scene the game does not have: the request is at fault, not the content.
        engine::Error error = std::move(loaded).TakeError();
        error.code = engine::ErrorCode::BadInput;
        return error;
    }
    return loaded;
}

engine::Error Logged(engine::Error error) {
    engine::Log::Error(error.ToString());
    return error;
}

engine::Result<void> PickSceneHero(engine::World& world, const std::string& scene, int hero) {
    LevelStartPanel* panel = world.FindObjectOfType<LevelStartPanel>(true);
    if (panel == nullptr) {
        return Logged(engine::Error::Of(engine::ErrorCode::BadInput,
                                        "--hero: the scene \"" + scene + "\" offers no choice of hero"));
    }
    if (!panel->Play(hero)) {
        return Logged(
            engine::Error::Of(engine::ErrorCode::BadInput,
                              "no hero with id " + std::to_string(hero) + " in the " + scene + " scene"));
    }
    return {};
}

} // namespace

void PrepareRun(engine::World& world, const RunRequest& request) {
    if (request.autoplay) {
        world.GetSystem<engine::InputSystem>()->AddSource(std::make_unique<HeroBot>(world));
    }
}

engine::Result<void> StartRun(engine::World& world, const RunRequest& request) {
    // Every levelled enemy the run creates takes it, in the scene and in every wave and level.
    GlobalVariables::_enemyLevel = request.enemyLevel;
    if (request.level) {
        KA_TRY(StartLevel(world, *request.level));
    } else {
        KA_TRY(LoadFirstScene(world, request.scene));
        if (request.sceneHero) {
            KA_TRY(PickSceneHero(world, request.scene, *request.sceneHero));
        }
    }
    return {};
}

} // namespace game
