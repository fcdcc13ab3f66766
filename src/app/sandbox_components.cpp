/*
 * A simple actor moved by the input axes, with its speed and hop count exposed as fields.
 */
#include "app/sandbox_components.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/resources/component_registry.h"

namespace app {

void SandboxWalker::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_speed", _speed);
    visitor.Field("_hops", _hops);
}

void SandboxWalker::Update() {
    using engine::Input;
    const float dt = engine::Time::DeltaTime();
    engine::Vec3 step(-Input::GetAxis(engine::Axis::UpDown), 0, Input::GetAxis(engine::Axis::LeftRight));
    if (Input::GetKeyDown(engine::KeyCode::Space)) {
        ++_hops;
        // Dividing by speed and delta cancels the multiplication below: a hop of 1.2 at speed 2
        // and delta 0.02 becomes 30, then 1.2 again.
        step.y += engine::Random::Global().Range(0.5f, 1.5f) / _speed / (dt > 0 ? dt : 1);
    }
    transform().Translate(step * _speed * dt);
}

void RegisterSandboxComponents() {
    engine::ComponentRegistry::RegisterComponent<SandboxWalker>();
}

} // namespace app
