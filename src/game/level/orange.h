#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

class GamePlayManager;

// An orange pickup of the level's pool. A defeated enemy or a broken object spawns it where it fell;
// the hero collects it by walking over it, which pays 5 oranges per unit it carries.
class Orange : public engine::Behaviour {
    KA_COMPONENT(Orange)
public:
    static constexpr int OrangesPerUnit = 5;

    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;
    // Places the pickup at `position` and brings it into play.
    void Spawn(const engine::Vec3& position);

    engine::Ref<GamePlayManager> _gamePlayManager;
    // Units it pays.
    int _orangeCount = 1;
    float _pickDistance = 0.9f;

private:
    void Collect();
};

} // namespace game
