#pragma once

#include "engine/core/component.h"

namespace game {

// A crate, barrel or other object that breaks when struck and can be lifted and thrown. Fighters keep
// a handle to the object they carry; breaking and lifting are described with the object handling.
class BreakableObj : public engine::Behaviour {
    KA_COMPONENT(BreakableObj)
};

} // namespace game
