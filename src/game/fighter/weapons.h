#pragma once

#include "engine/core/component.h"

namespace game {

// A weapon lying in the level or held by a fighter. Fighters keep handles to weapons; the weapon
// itself (pick-up, use, throw, breaking) is described with the weapon handling.
class Weapons : public engine::Behaviour {
    KA_COMPONENT(Weapons)
};

} // namespace game
