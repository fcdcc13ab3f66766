#pragma once

#include "engine/graphics/material.h"
#include "engine/graphics/primitive_mesh.h"
#include "engine/graphics/scene_drawable.h"

#include <string>

namespace engine {

// Draws one primitive mesh at the object's transform, scaled by `size` and shifted by `offset`
// (both in the object's local space).
class MeshRenderer : public SceneDrawable {
    KA_COMPONENT(MeshRenderer)
public:
    PrimitiveMesh Mesh() const { return _mesh; }
    void SetMesh(PrimitiveMesh mesh);
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size) { _size = size; }
    const Vec3& Offset() const { return _offset; }
    void SetOffset(const Vec3& offset) { _offset = offset; }
    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }

    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }

    // Object space to world space of the mesh (unit primitive → placed, sized and offset).
    Mat4 MeshMatrix() const;

    // Content: "mesh" by name ("Box", "Capsule", "Sphere", "Plane", "Quad", "Cylinder", "Cone"), "size",
    // "offset", "castShadows", "material".
    void Fields(FieldVisitor& visitor) override;
    void Submit(SceneSink& sink) const override;

private:
    PrimitiveMesh _mesh = PrimitiveMesh::Box;
    std::string _meshName = "Box";
    Vec3 _size{1, 1, 1};
    Vec3 _offset{0, 0, 0};
    bool _castShadows = false;
    Material _material;
};

} // namespace engine
