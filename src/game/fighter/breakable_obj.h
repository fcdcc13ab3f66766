#pragma once

#include "engine/core/component.h"

namespace game {

// A crate, barrel or other object that breaks when struck and can be lifted and thrown. Fighters keep
// a handle to the object they carry. The fight asks it to break; breaking, lifting and throwing come
// with the object handling.
class BreakableObj : public engine::Behaviour {
    KA_COMPONENT(BreakableObj)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    // Breaks the object, its pieces flying towards `direction` along the level; a no-op until the
    // object handling exists.
    void Breake(int direction) { (void)direction; }

    // Carried by a fighter: its strikes do not break it.
    bool _lifted = false;
    // Orange units it drops when it breaks; set when the level is set up.
    int _orangeCount = 0;
};

} // namespace game
