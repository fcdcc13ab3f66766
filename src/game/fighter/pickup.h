#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace game {

class FightStage;

// What oranges and bananas share: they jump out with a small random push, can be collected a second
// after they appeared (so one spawning under the hero is not taken at once), stay inside the play
// area and out from under the on-screen controls, and are collected by the hero walking within reach. The
// second child is the effect shown where a pickup was taken; a template without it is a content error.
class Pickup : public engine::Behaviour {
public:
    static constexpr float PickableDelay = 1.0f;

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Update() override;

    // True once it can be collected.
    bool Pickable() const { return _pickable; }

    engine::Ref<FightStage> _gamePlayManager;
    float _pickUpRange = 1.5f;
    engine::Ref<engine::GameObject> _pickUpEffect;
    engine::Transform* _myTransform = nullptr;
    engine::Ref<engine::Rigidbody> _myRigidBody;
    bool _pickable = false;

protected:
    // Brings the pickup into play at `position` with a push (in units of one physics step of the game's
    // force multiplier) whose depth part is drawn from `depthRange` times `depthSign`, after its side part.
    void SpawnAt(const engine::Vec3& position, const engine::Vec2& depthRange, float depthSign);
    // Clamp margin along the level in a special-boss yard.
    virtual float EdgeMargin() const { return 0; }
    // Pays the hero; the pickup is switched off afterwards.
    virtual void Collected(FightStage& stage) = 0;
    // Shows the pick-up effect where the pickup lies and takes the pickup out of play.
    void Taken();

private:
    // Moves a pickup that lies under an on-screen control out from under it and stops it there.
    void KeepClearOfControls();
};

} // namespace game
