#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class CamFollow;

// Moves the camera rig along the level after the rig's follow target, inside the rig's left and right
// limits (`_minLeft`, `_maxRight` of its CamFollow), keeping its height and depth. It stands in for
// the rig's own follow, which also changes distance and height during the fight; a scene with that
// follow drops this component.
class CamRail : public engine::Behaviour {
    KA_COMPONENT(CamRail)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void LateUpdate() override;

    engine::Ref<CamFollow> _camFollow;
    // Seconds to close most of the gap; 0 snaps.
    float _smoothTime = 0.35f;

private:
    bool _placed = false;
};

} // namespace game
