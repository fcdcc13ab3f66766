#include "game/menu/game_run.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/control/input_binding_store.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/global_variables.h"
#include "game/level/hero_bot.h"
#include "game/level/level_rules.h"
#include "game/level/level_start_panel.h"
#include "game/menu/menu_bot.h"
#include "game/menu/menu_manager.h"

#include <algorithm>
#include <memory>

namespace game {

namespace {

constexpr const char* DemoScene = "Arena";

engine::Result<void> LoadFirstScene(engine::World& world, const std::string& scene, bool demo = false) {
    if (scene.empty()) {
        if (demo && engine::SceneManager::BuildIndexOf(DemoScene) >= 0) {
            return engine::SceneManager::LoadScene(world, DemoScene);
        }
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

const BotCampaign* PrepareRun(engine::World& world, const RunRequest& request) {
    if (!request.autoplay && !request.campaign) {
        return nullptr;
    }
    auto bot = std::make_unique<HeroBot>(world, !request.noSkills, request.seed);
    auto menu = std::make_unique<MenuBot>(request.campaign.value_or(0));
    const BotCampaign* campaign = request.campaign ? &menu->Campaign() : nullptr;
    bot->SetBackToMenuAfterLosing(campaign != nullptr);
    bot->PlayWithFingers(request.botTouch);
    bot->AddScreen(std::move(menu));
    world.GetSystem<engine::InputSystem>()->AddSource(std::move(bot));
    return campaign;
}

engine::Result<void> StartLevel(engine::World& world, const LevelStart& start) {
    GlobalVariables::_level = start.level;
    if (start.difficulty) {
        DataFunctions::SaveData(Config::PP_Diffuculty, *start.difficulty);
    }
    // A broken or missing level template is refused before the scene loads, naming the file.
    const std::string path = "Levels/Level" + std::to_string(level_rules::TemplateNumber(start.level));
    KA_TRY(engine::Resources::TryLoad<engine::ObjectTemplate>(path));
    KA_TRY(engine::SceneManager::LoadScene(world, "Level"));
    MenuManager* menu = world.FindObjectOfType<MenuManager>(true);
    if (menu == nullptr) {
        return Logged(engine::Error::Of(engine::ErrorCode::Content,
                                        "content error: scenes/Level.json: the scene has no MenuManager"));
    }
    // The line-up stands a moment later; a hero it lacks is logged then.
    if (start.hero < 0 || !menu->PlayLevel(start.level, start.hero)) {
        return Logged(
            engine::Error::Of(engine::ErrorCode::BadInput,
                              "no hero with id " + std::to_string(start.hero) + " in the Level scene"));
    }
    return {};
}

engine::Result<void> StartRun(engine::World& world, const RunRequest& request) {
    // The player's own keys and buttons, from the save the run plays on.
    if (auto* input = world.GetSystem<engine::InputSystem>()) {
        LoadInputBindings(input->Bindings());
    }
    // Every levelled enemy the run creates takes it, in the scene and in every wave and level.
    GlobalVariables::_enemyLevel = request.enemyLevel;
    // A run for a level or for the bot is not a player's first minute, unless asked to be.
    GlobalVariables::_controlsPrompts = request.controlsPrompts || !(request.level || request.autoplay);
    if (request.level) {
        KA_TRY(StartLevel(world, *request.level));
    } else if (request.campaign) {
        if (request.campaignDifficulty) {
            DataFunctions::SaveData(Config::PP_Diffuculty, *request.campaignDifficulty);
        }
        KA_TRY(LoadFirstScene(world, "Level"));
    } else {
        KA_TRY(LoadFirstScene(world, request.scene, request.demoScene));
        if (request.sceneHero) {
            KA_TRY(PickSceneHero(world, request.scene, *request.sceneHero));
        }
    }
    return {};
}

} // namespace game
