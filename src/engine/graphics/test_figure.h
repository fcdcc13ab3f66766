#pragma once

#include "engine/core/math.h"

#include <string>

namespace engine {

class GameObject;
class World;

// A plain humanoid of one FigurePart per bone (hips, spine, chest, neck, head, arms, legs), with a
// FigureLook and a BlobShadow on its root at the feet, facing +z. A stand-in wherever a real
// fighter template is not needed: renderer tests, benchmarks, previews.
GameObject* BuildTestFigure(World& world, const std::string& name, const Vec3& feetPosition,
                            const Color& primary = Color{0.8f, 0.1f, 0.1f, 1},
                            const Color& secondary = Color{0.2f, 0.2f, 0.22f, 1});

} // namespace engine
