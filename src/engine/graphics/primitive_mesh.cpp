/*
 * Converts between primitive meshes and their content names through one shared table, so both
 * directions agree.
 */
#include "engine/graphics/primitive_mesh.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<std::string_view, PrimitiveMesh>, 7> MeshNames{
    {{"Box", PrimitiveMesh::Box},
     {"Capsule", PrimitiveMesh::Capsule},
     {"Sphere", PrimitiveMesh::Sphere},
     {"Plane", PrimitiveMesh::Plane},
     {"Quad", PrimitiveMesh::Quad},
     {"Cylinder", PrimitiveMesh::Cylinder},
     {"Cone", PrimitiveMesh::Cone}}};

} // namespace

// The match is exact and case-sensitive: "box" gives nullopt.
std::optional<PrimitiveMesh> ParsePrimitiveMesh(std::string_view name) {
    for (const auto& [text, mesh] : MeshNames) {
        if (text == name) {
            return mesh;
        }
    }
    return std::nullopt;
}

const char* PrimitiveMeshName(PrimitiveMesh mesh) {
    for (const auto& [text, value] : MeshNames) {
        if (value == mesh) {
            // The views span whole string literals, so data() is null-terminated and outlives the
            // call.
            return text.data();
        }
    }
    return "Box";
}

} // namespace engine
