#pragma once

#include "game/fighter/pickup.h"

namespace game {

// An orange pickup of the level's pool. A defeated enemy or a broken object spawns it where it fell;
// the hero collects it by walking over it, which pays 5 oranges per unit it carries.
class Orange : public Pickup {
    KA_COMPONENT(Orange)
public:
    static constexpr int OrangesPerUnit = 5;

    void Fields(engine::FieldVisitor& visitor) override;
    // Places the pickup at `position` and brings it into play; set `_orangeCount` first.
    void Spawn(const engine::Vec3& position);

    // Units it pays.
    int _orangeCount = 1;

protected:
    void Collected(FightStage& stage) override;
};

} // namespace game
