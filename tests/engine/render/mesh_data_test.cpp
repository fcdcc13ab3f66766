#include "engine/render/private/mesh_data.h"

#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace engine {
namespace {

// Where the vertex shader puts a vertex: a capsule's halves part along y (here as for a capsule twice
// as tall as it is wide), which opens its doubled equator into a band.
Vec3 PositionOf(const MeshVertex& v) {
    constexpr float Cap = 0.25f;
    return Vec3(v.x, v.capsuleSide * (0.5f - Cap) + v.y * 2 * Cap, v.z);
}

// The round primitives are closed solids: every edge is shared by exactly two triangles running it in
// opposite directions, so no face is missing or turned inside out. No triangle is a sliver of no area
// and no two vertices are the same (the software renderer would shade and set up each for nothing).
TEST(MeshDataTest, RoundPrimitivesAreClosedWithoutDegenerateTrianglesOrRepeatedVertices) {
    for (const auto& [kind, lowDetail] :
         {std::pair{PrimitiveMesh::Sphere, false}, std::pair{PrimitiveMesh::Capsule, false},
          std::pair{PrimitiveMesh::Cylinder, false}, std::pair{PrimitiveMesh::Cone, false},
          std::pair{PrimitiveMesh::Sphere, true}, std::pair{PrimitiveMesh::Capsule, true}}) {
        SCOPED_TRACE(std::string(PrimitiveMeshName(kind)) + (lowDetail ? " with less detail" : ""));
        const MeshData mesh = BuildPrimitive(kind, lowDetail);
        ASSERT_EQ(mesh.indices.size() % 3, 0U);
        std::set<std::tuple<float, float, float, float, float, float, float>> seen;
        for (const MeshVertex& v : mesh.vertices) {
            EXPECT_TRUE(seen.insert({v.x, v.y, v.z, v.capsuleSide, v.nx, v.ny, v.nz}).second)
                << "a repeated vertex at " << v.x << " " << v.y << " " << v.z;
        }
        std::map<std::pair<uint16_t, uint16_t>, int> edges;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const uint16_t t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
            for (const uint16_t index : t) {
                ASSERT_LT(index, mesh.vertices.size());
            }
            const Vec3 a = PositionOf(mesh.vertices[t[0]]), b = PositionOf(mesh.vertices[t[1]]),
                       c = PositionOf(mesh.vertices[t[2]]);
            const Vec3 normal = glm::cross(b - a, c - a);
            EXPECT_GT(glm::length(normal), 1e-5f) << "triangle " << i / 3 << " has no area";
            // Counter-clockwise seen from outside: each solid is convex round its middle, so a face's
            // normal points away from it.
            EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3 << " faces inwards";
            for (int e = 0; e < 3; ++e) {
                ++edges[{t[e], t[(e + 1) % 3]}];
            }
        }
        // Positions decide closure: a cap's rim and the side share positions, not vertices (their
        // normals differ), so edges are compared by where their ends are.
        std::map<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>, int> byPlace;
        for (const auto& [edge, count] : edges) {
            const Vec3 from = PositionOf(mesh.vertices[edge.first]);
            const Vec3 to = PositionOf(mesh.vertices[edge.second]);
            byPlace[{{from.x, from.y, from.z}, {to.x, to.y, to.z}}] += count;
        }
        for (const auto& [edge, count] : byPlace) {
            const auto reverse = std::make_pair(edge.second, edge.first);
            const auto back = byPlace.find(reverse);
            EXPECT_TRUE(back != byPlace.end() && back->second == count) << "an open or doubled edge";
        }
    }
}

} // namespace
} // namespace engine
