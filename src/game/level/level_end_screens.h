#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class GamePlayManager;

// The in-fight menus as far as the level flow calls them: the switches between the fight's HUD, the
// game-over screen and the reward screen. The screens themselves arrive with the in-fight menus.
class GamePlayMenu : public engine::Behaviour {
    KA_COMPONENT(GamePlayMenu)
public:
    void Fields(engine::FieldVisitor& visitor) override {
        visitor.Field("_gamePlayManager", _gamePlayManager);
    }
    void GameOverMenu() {}
    void LevelCompletedMenu() {}
    void HUDMenu() {}

    engine::Ref<GamePlayManager> _gamePlayManager;
};

// The reward screen: opens the next level and shows what the level paid.
class LevelCompletedScript : public engine::Behaviour {
    KA_COMPONENT(LevelCompletedScript)
public:
    void CheckNextLevelExists(int level) { (void)level; }
    void FillValues(int collectedOranges, int bonus, int totalOranges) {
        (void)collectedOranges;
        (void)bonus;
        (void)totalOranges;
    }
};

} // namespace game
