#pragma once

namespace game {

// Registers the fight's screen components that the level module does not: the hand pointer, the
// game-over summary, the platform camera and the portraits.
void RegisterCameraHudComponents();

} // namespace game
