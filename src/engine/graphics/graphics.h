#pragma once

namespace engine {

// Registers every scene-drawing component (meshes, sprites, figures, particles, light, shadows,
// vignette) and the camera so content can name them.
void RegisterGraphicsComponents();

} // namespace engine
