/*
 * A pickup that carries an orange count: the shared base handles its motion and reach, and this
 * class supplies the push range and the payout.
 */
#include "game/fighter/orange.h"

#include "engine/core/random.h"
#include "game/fighter/fight_stage.h"

namespace game {

namespace {
constexpr float DepthPush = 0.4f;
} // namespace

void Orange::Fields(engine::FieldVisitor& visitor) {
    Pickup::Fields(visitor);
    visitor.Field("_orangeCount", _orangeCount);
    visitor.RequireRange("_orangeCount", _orangeCount, 0, 1000);
}

void Orange::Spawn(const engine::Vec3& position) {
    // The range is symmetric, so the orange may roll either way in depth.
    SpawnAt(position, {-DepthPush, DepthPush}, 1);
}

void Orange::Collected(FightStage& stage) {
    stage.PickOrange(this);
}

} // namespace game
