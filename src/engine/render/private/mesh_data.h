#pragma once

#include "engine/graphics/primitive_mesh.h"

#include <cstdint>
#include <vector>

namespace engine {

// A vertex of the built-in meshes. `capsuleSide` is +1 or -1 for the two halves of a capsule (the
// shader stretches them apart to keep the caps round under any scale) and 0 for every other mesh.
struct MeshVertex {
    float x, y, z, capsuleSide;
    float nx, ny, nz;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices; // triangles, counter-clockwise seen from outside
};

// Geometry of a unit primitive (see PrimitiveMesh). With `lowDetail` a sphere or a capsule has fewer
// segments and rings, for one that covers few pixels (other meshes are the same either way).
MeshData BuildPrimitive(PrimitiveMesh mesh, bool lowDetail = false);

} // namespace engine
