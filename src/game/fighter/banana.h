#pragma once

#include "game/fighter/pickup.h"

namespace game {

class CharacterControl;

// A banana knocked out of a broken object: it flies off the way of the blow and gives the hero who
// walks over it a share of his maximum health back.
class Banana : public Pickup {
    KA_COMPONENT(Banana)
public:
    Banana() { _pickUpRange = 1.2f; }
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void OnDestroy() override;
    // Places the banana at `position` and sends it off towards `direction` (1 or -1).
    void Spawn(const engine::Vec3& position, int direction);
    // An enemy allowed to eat bananas reached this one: it heals the enemy instead of the hero.
    // Nothing happens in the banana's first second or once it is taken.
    void PickedBy(CharacterControl& eater);

    // Percent of the collector's maximum health it restores.
    float _healthPercent = 25;

protected:
    float EdgeMargin() const override { return 1; }
    void Collected(FightStage& stage) override;
};

} // namespace game
