/*
 * Keeps a mesh as both an enum, used for drawing, and a name, used for content, and submits it
 * with its world matrix and material values.
 */
#include "engine/graphics/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void MeshRenderer::SetMesh(PrimitiveMesh mesh) {
    _mesh = mesh;
    // Fields visits the name, not the enum, so both must change together.
    _meshName = PrimitiveMeshName(mesh);
}

Mat4 MeshRenderer::MeshMatrix() const {
    // Vertices are scaled first, then shifted, so size never stretches the offset: with size 2 and
    // offset 1, a top at 0.5 lands at 2.
    return glm::scale(glm::translate(transform().LocalToWorldMatrix(), _offset), _size);
}

void MeshRenderer::Fields(FieldVisitor& visitor) {
    visitor.Field("mesh", _meshName);
    visitor.Field("size", _size);
    visitor.Field("offset", _offset);
    visitor.Field("castShadows", _castShadows);
    visitor.Field("material", _material);
    if (visitor.IsReading()) {
        if (std::optional<PrimitiveMesh> mesh = ParsePrimitiveMesh(_meshName)) {
            _mesh = *mesh;
        } else {
            Log::Error("MeshRenderer: unknown mesh \"" + _meshName + "\", drawing a box");
            // SetMesh also replaces the bad name, so a later write gives "Box".
            SetMesh(PrimitiveMesh::Box);
        }
    }
}

} // namespace engine

namespace engine {

void MeshRenderer::Submit(SceneSink& sink) const {
    sink.AddMesh(MeshDraw{_mesh, MeshMatrix(), _material.GetColor(), _material.GetEmission(),
                          _material.Blend(), _material.Unlit()});
}

} // namespace engine
