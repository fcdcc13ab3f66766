#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

#include <vector>

namespace engine {
class Button;
class ObjectTemplate;
class Text;
} // namespace engine

namespace game {

class GamePlayManager;
class PlayerControl;

// A test scene's start panel (the skill yard's): choose a hero, a level and a difficulty, then Play. It
// does what the main menu's play action does: the chosen hero is created at the spawn point and handed
// to the level flow, and the choices are saved as the menu saves them. Another level reloads the scene
// so that its design loads.
class LevelStartPanel : public engine::Behaviour {
    KA_COMPONENT(LevelStartPanel)
public:
    static constexpr int LastLevel = 999;

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;

    // Starts the level with hero `heroId` (an index into `_heroes`); false for an unknown id or a
    // second start.
    bool Play(int heroId);
    int HeroCount() const { return static_cast<int>(_heroes.size()); }

    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<engine::GameObject> _spawnPoint;
    // Hero templates in hero id order.
    std::vector<engine::ObjectTemplate*> _heroes;
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _heroText;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Text> _difficultyText;
    engine::Ref<engine::Button> _heroPrevious;
    engine::Ref<engine::Button> _heroNext;
    engine::Ref<engine::Button> _levelPrevious;
    engine::Ref<engine::Button> _levelNext;
    engine::Ref<engine::Button> _difficultyPrevious;
    engine::Ref<engine::Button> _difficultyNext;
    engine::Ref<engine::Button> _playButton;

private:
    engine::Sequence Activate(engine::Ref<PlayerControl> hero);
    void ChangeHero(int step);
    void ChangeLevel(int step);
    void ChangeDifficulty(int step);
    void Show();

    int _heroId = 0;
    bool _started = false;
};

} // namespace game
