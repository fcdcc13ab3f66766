/*
 * Lets the hero pick up an orange by coming near it. Spawn places and shows the pickup, Update
 * measures the distance to the hero, and Collect pays the level manager's counters, refreshes the
 * HUD and hides the pickup again.
 */
#include "game/level/orange.h"

#include "engine/core/game_object.h"
#include "game/control/player_control.h"
#include "game/fighter/character_control.h"
#include "game/level/game_play_manager.h"
#include "game/level/hud_script.h"
#include "game/menu/sound_player.h"

namespace game {

void Orange::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_orangeCount", _orangeCount);
    visitor.Field("_pickDistance", _pickDistance);
}

void Orange::Spawn(const engine::Vec3& position) {
    // Raised by 0.35 above the given point.
    transform().SetPosition(position + engine::Vec3(0, 0.35f, 0));
    gameObject().SetActive(true);
}

void Orange::Update() {
    GamePlayManager* manager = _gamePlayManager.Get();
    PlayerControl* hero = manager != nullptr ? manager->_playerControl.Get() : nullptr;
    // After the level is completed an orange can no longer be collected, so the totals stay as
    // they are.
    if (hero == nullptr || manager->_levelCompleted) {
        return;
    }
    engine::Vec3 offset = hero->transform().Position() - transform().Position();
    // Height is ignored, so a jumping hero still collects the orange beneath.
    offset.y = 0;
    if (glm::length(offset) <= _pickDistance) {
        Collect();
    }
}

// Called only from Update, which has already found the manager, so it is not tested again. An
// orange of 3 units adds 15 to both the level's count and the overall total.
void Orange::Collect() {
    GamePlayManager* manager = _gamePlayManager.Get();
    const int paid = _orangeCount * OrangesPerUnit;
    manager->_collectedOranges += paid;
    manager->_totalOranges += paid;
    if (HUDScript* hud = manager->_hUDScript.Get()) {
        hud->ChangeCollectedOrangeText(manager->_totalOranges);
    }
    if (MakeNoise* noise = manager->_makeNoise.Get()) {
        noise->PlaySFX("Pick");
    }
    gameObject().SetActive(false);
}

} // namespace game
