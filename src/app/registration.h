#pragma once

namespace engine {
class World;
}

namespace app {

// Makes every component type, state behaviour and asset kind of the engine and the game known to
// content. Idempotent.
void RegisterEverything();

// Adds the engine systems to a new world, in frame order (input first). Physics names the layers,
// which content refers to, so this runs before any scene loads.
void InstallEngineSystems(engine::World& world);

} // namespace app
