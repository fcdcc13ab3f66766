#pragma once

#include "engine/core/component.h"

namespace app {

// The start-up scene's stand-in actor until the fight exists: walks on the input axes and hops
// a random distance on Space, so scripted runs and seeds show in the state dump.
class SandboxWalker : public engine::Behaviour {
    KA_COMPONENT(SandboxWalker)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;

private:
    float _speed = 2;
    int _hops = 0;
};

void RegisterSandboxComponents();

} // namespace app
