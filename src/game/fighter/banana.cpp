/*
 * Adds healing to the common pickup and keeps the stage informed of the banana from Awake to
 * OnDestroy. It ends in one of two ways, both passing on _healthPercent: Collected reports it to
 * the stage for the hero, PickedBy for an enemy.
 */
#include "game/fighter/banana.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/fighter/fight_stage.h"

#include <algorithm>

namespace game {

namespace {
constexpr float DepthPushLow = 0.2f, DepthPushHigh = 0.4f;
} // namespace

void Banana::Fields(engine::FieldVisitor& visitor) {
    Pickup::Fields(visitor);
    visitor.Field("_healthPercent", _healthPercent);
    visitor.RequireRange("_healthPercent", _healthPercent, 0.0f, 100.0f);
}

void Banana::Awake() {
    Pickup::Awake();
    if (FightStage* manager = _gamePlayManager.Get()) {
        manager->BananaSpawned(&gameObject());
    }
}

void Banana::OnDestroy() {
    if (FightStage* manager = _gamePlayManager.Get()) {
        // Clears out references that have gone empty along with this banana's own.
        std::erase_if(manager->_bananaTransform,
                      [this](const auto& ref) { return !ref || ref.Get() == &gameObject(); });
    }
}

void Banana::Spawn(const engine::Vec3& position, int direction) {
    SpawnAt(position, {DepthPushLow, DepthPushHigh}, static_cast<float>(direction));
}

void Banana::PickedBy(CharacterControl& eater) {
    FightStage* manager = _gamePlayManager.Get();
    // Without a stage nobody could be healed, so the banana is then left untaken.
    if (!_pickable || !gameObject().ActiveInHierarchy() || manager == nullptr) {
        return;
    }
    manager->EnemyPickedBanana(&eater, _healthPercent, &gameObject());
    Taken();
}

void Banana::Collected(FightStage& stage) {
    stage.PickBanana(_healthPercent, &gameObject());
}

} // namespace game
