/*
 * Runs the panel on which a hero, level and difficulty are chosen and the fight is begun. Start
 * reads the saved hero and binds the buttons. The hero and difficulty handlers save the choice and
 * redraw the texts, while the level handler stores the level and reloads the scene. Play creates
 * the hero, hides the panel and starts the Activate sequence, which waits for the level design
 * before it hands the hero to the level manager. The `_started` flag lets only one start through.
 */
#include "game/level/level_start_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/resources/object_template.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/global_variables.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_end_screens.h"
#include "game/level/level_rules.h"

#include <algorithm>

namespace game {

namespace {

// Brings an index into 0 to count - 1, also from below zero: with 3 entries, -1 gives (-1 + 3) % 3
// = 2 and 3 gives 0. The second addition is needed because % keeps the sign of a negative value.
// An empty list gives 0.
int Wrap(int value, int count) {
    return count > 0 ? ((value % count) + count) % count : 0;
}

} // namespace

void LevelStartPanel::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_spawnPoint", _spawnPoint);
    visitor.Field("_heroes", _heroes);
    visitor.Field("_panel", _panel);
    visitor.Field("_heroText", _heroText);
    visitor.Field("_levelText", _levelText);
    visitor.Field("_difficultyText", _difficultyText);
    visitor.Field("_heroPrevious", _heroPrevious);
    visitor.Field("_heroNext", _heroNext);
    visitor.Field("_levelPrevious", _levelPrevious);
    visitor.Field("_levelNext", _levelNext);
    visitor.Field("_difficultyPrevious", _difficultyPrevious);
    visitor.Field("_difficultyNext", _difficultyNext);
    visitor.Field("_playButton", _playButton);
    // Checked only while reading, once the list is filled. Show and Play use the entries as
    // templates, and Play dereferences its entry without a null test.
    if (visitor.IsReading() &&
        std::any_of(_heroes.begin(), _heroes.end(), [](const auto* t) { return t == nullptr; })) {
        visitor.Reject("_heroes", "every entry must name a hero template");
    }
}

void LevelStartPanel::Start() {
    if (DataFunctions::HasData(Config::PP_SelectedCharacter_ID)) {
        // The saved id is wrapped because the scene may list fewer heroes than the id assumes.
        _heroId = Wrap(DataFunctions::GetIntData(Config::PP_SelectedCharacter_ID), HeroCount());
    }
    // A button the scene leaves out is skipped, so a panel may carry only some of them.
    auto bind = [](engine::Ref<engine::Button>& button, std::function<void()> handler) {
        if (engine::Button* b = button.Get()) {
            b->AddClickHandler(std::move(handler));
        }
    };
    bind(_heroPrevious, [this] { ChangeHero(-1); });
    bind(_heroNext, [this] { ChangeHero(1); });
    bind(_levelPrevious, [this] { ChangeLevel(-1); });
    bind(_levelNext, [this] { ChangeLevel(1); });
    bind(_difficultyPrevious, [this] { ChangeDifficulty(-1); });
    bind(_difficultyNext, [this] { ChangeDifficulty(1); });
    // The handler reads `_heroId` when it is clicked, so it plays the hero shown at that moment.
    bind(_playButton, [this] { Play(_heroId); });
    Show();
}

void LevelStartPanel::Show() {
    if (engine::Text* text = _heroText.Get()) {
        // With an empty hero list `_heroId` is 0 and HeroCount is 0, so the test fails and the
        // text shows "-".
        const engine::ObjectTemplate* hero =
            _heroId < HeroCount() ? _heroes[static_cast<size_t>(_heroId)] : nullptr;
        text->SetText(hero != nullptr ? hero->RootName() : "-");
    }
    if (engine::Text* text = _levelText.Get()) {
        text->SetText("Level " + std::to_string(level_rules::LevelFromRun(GlobalVariables::_level)));
    }
    if (engine::Text* text = _difficultyText.Get()) {
        // The saved difficulty is used as an index into the names, so it must lie within that
        // table.
        text->SetText(Config::Diffuculties[static_cast<size_t>(DataFunctions::SavedDifficulty())]);
    }
}

void LevelStartPanel::ChangeHero(int step) {
    _heroId = Wrap(_heroId + step, HeroCount());
    DataFunctions::SaveData(Config::PP_SelectedCharacter_ID, _heroId);
    Show();
}

void LevelStartPanel::ChangeLevel(int step) {
    if (_started) {
        return;
    }
    // The step starts from the normalised level. The ends stop rather than wrap: one step down
    // from 1 gives 0, which is clamped back to 1. The level has to be stored before the reload
    // below.
    const int level = level_rules::LevelFromRun(GlobalVariables::_level) + step;
    GlobalVariables::_level = std::clamp(level, 1, LastLevel);
    // The design of the shown level loads with the scene.
    // A failed load is logged and leaves the level as it is.
    (void)engine::SceneManager::LoadScene(GetWorld(), engine::SceneManager::ActiveSceneName());
}

void LevelStartPanel::ChangeDifficulty(int step) {
    const int count = static_cast<int>(Config::Diffuculties.size());
    DataFunctions::SaveData(Config::PP_Diffuculty, Wrap(DataFunctions::SavedDifficulty() + step, count));
    Show();
}

bool LevelStartPanel::Play(int heroId) {
    // The id is refused here, not wrapped, so a caller with a wrong id gets false instead of
    // another hero.
    if (_started || heroId < 0 || heroId >= HeroCount()) {
        return false;
    }
    engine::GameObject* spawn = _spawnPoint.Get();
    // Without a spawn point the hero stands at the origin, unrotated.
    const engine::Vec3 at = spawn != nullptr ? spawn->transform().Position() : engine::Vec3(0);
    const engine::Quat facing = spawn != nullptr ? spawn->transform().Rotation() : engine::QuatIdentity;
    engine::GameObject* object = engine::Instantiate(*_heroes[static_cast<size_t>(heroId)], at, facing);
    PlayerControl* hero = object != nullptr ? object->GetComponent<PlayerControl>() : nullptr;
    if (hero == nullptr) {
        engine::Log::Error("the hero template " + _heroes[static_cast<size_t>(heroId)]->RootName() +
                           " has no PlayerControl");
        return false;
    }
    // Set only once the hero exists with its PlayerControl, so a refused id or an unusable
    // template leaves the panel open for another try.
    _started = true;
    _heroId = heroId;
    DataFunctions::SaveData(Config::PP_SelectedCharacter_ID, heroId);
    if (engine::GameObject* panel = _panel.Get()) {
        panel->SetActive(false);
    }
    StartSequence(Activate(hero));
    return true;
}

// Takes a Ref, not a plain pointer, because several frames may pass before the hero is used.
engine::Sequence LevelStartPanel::Activate(engine::Ref<PlayerControl> hero) {
    // The hero's fighter sets up its controller on its first frame; the design loads shortly after
    // the scene starts.
    co_await engine::NextFrame{};
    // Named: a scene change that destroys this sequence while it waits here would destroy a temporary
    // awaiter twice (a compiler fault with coroutine temporaries).
    engine::WaitUntil designReady{[this] {
        const GamePlayManager* manager = _gamePlayManager.Get();
        // A missing manager or a failed design also ends the wait, which would otherwise go on
        // forever. Neither case activates the hero below.
        return manager == nullptr || manager->DesignLoaded() || manager->DesignFailed();
    }};
    co_await designReady;
    // The manager is fetched again because it may have gone during the wait.
    GamePlayManager* manager = _gamePlayManager.Get();
    if (manager != nullptr && manager->DesignLoaded()) {
        manager->ActivePlayer(hero.Get());
        if (GamePlayMenu* menu = manager->_gamePlayMenu.Get()) {
            menu->ShowFightCanvas();
            menu->ActiveEffectStartGame();
        }
    }
}

} // namespace game
