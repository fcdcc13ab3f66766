#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The built-in meshes every drawable is made of; each spans a unit cube (-0.5..0.5) before scaling,
// a capsule's caps included, and the plane lies in xz facing +y. The cylinder and the cone stand along
// y (the cone's tip at the top), so handles, blades and barrels are one scaled part each.
enum class PrimitiveMesh { Box = 0, Capsule = 1, Sphere = 2, Plane = 3, Quad = 4, Cylinder = 5, Cone = 6 };

std::optional<PrimitiveMesh> ParsePrimitiveMesh(std::string_view name);
const char* PrimitiveMeshName(PrimitiveMesh mesh);

} // namespace engine
