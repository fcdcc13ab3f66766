#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class LineRenderer;
} // namespace engine

namespace game {

// A skill's line effect: a camera-facing ribbon laid from its object along one of the object's own
// axes, that grows out to its reach, holds, flickers when asked and fades away. It restarts whenever
// its object is shown or Replay() is called, and follows the object while it moves, so the same piece
// draws a crack running along the floor, a shock front spreading both ways, a slug's trail and a beam.
// An optional object rides on the far end (an impact glow).
class SkillLine : public engine::Behaviour {
    KA_COMPONENT(SkillLine)
public:
    // Refuses a reach shorter than the near end and negative times.
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // From the first frame again.
    void Replay();
    // Where the far end goes, in world units along the axis.
    void SetReach(float reach);
    float Reach() const { return _reach; }
    // The far end's world position as last drawn.
    engine::Vec3 FarEnd() const { return _farEnd; }
    bool Faded() const { return _faded; }

    engine::Ref<engine::LineRenderer> _line;
    // The direction the line runs in, in the object's own space.
    engine::Vec3 _axis{0, 1, 0};
    float _near = 0;
    float _reach = 1;
    // Mirrored to the other side of the object as well (a front spreading both ways).
    bool _bothWays = false;
    float _growSeconds = 0.1f;
    // How long it stays at full strength once grown; a negative hold keeps it for good.
    float _holdSeconds = 0.2f;
    float _fadeSeconds = 0.3f;
    // How much the width wavers (0 steady, 1 from nothing to twice as wide).
    float _flicker = 0;
    engine::Ref<engine::GameObject> _end;

private:
    void Draw();

    float _age = 0;
    bool _faded = false;
    engine::Vec3 _farEnd{0, 0, 0};
    // The widths and colours the content gave the line, which the fade and flicker scale.
    float _startWidth = 0, _endWidth = 0;
    engine::Color _startColor{1, 1, 1, 1}, _endColor{1, 1, 1, 1};
    bool _captured = false;
};

// Plays a skill's effect object from the start where it now stands: shows it when hidden (its
// particles and lines start as it comes on), otherwise restarts every particle system and line in it.
void ReplaySkillEffect(engine::GameObject& effect);

} // namespace game
