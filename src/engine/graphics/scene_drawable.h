#pragma once

#include "engine/core/component.h"
#include "engine/graphics/material.h"
#include "engine/graphics/primitive_mesh.h"

namespace engine {

class GameObject;
class World;
class Light;
class Vignette;

// One primitive to draw this frame.
struct MeshDraw {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Mat4 matrix{1.0f}; // unit primitive → world
    Color color;
    Color emission{0, 0, 0, 1};
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;
};

// Camera-facing (or ground-lying) round or square sprites: particles, glows, blob shadows.
enum class BillboardShape { Glow = 0, Disc = 1, Square = 2 };
struct BillboardDraw {
    Vec3 center{0, 0, 0};
    float size = 1; // diameter in world units
    Color color;
    BillboardShape shape = BillboardShape::Glow;
    BlendMode blend = BlendMode::Transparent;
};

// A strip through two or more points that always turns its face to the camera (web lines, trails).
// Width and colour run from the first point to the last by the distance travelled along the strip.
// The points are borrowed for the call only.
struct RibbonDraw {
    const Vec3* points = nullptr;
    size_t count = 0;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor, endColor;
    BlendMode blend = BlendMode::Transparent;
};

// Receives what the scene wants drawn. The renderer implements it; tests record it headless.
class SceneSink {
public:
    virtual ~SceneSink() = default;
    virtual void AddMesh(const MeshDraw& draw) = 0;
    virtual void AddBillboard(const BillboardDraw& draw) = 0;
    virtual void AddRibbon(const RibbonDraw& draw) = 0;
    // A soft dark disc lying on the ground plane.
    virtual void AddShadow(const Vec3& center, float radius, float opacity) = 0;
    virtual void SetLight(const Light& light) = 0;
    virtual void SetVignette(const Vignette& vignette) = 0;
};

// A component that contributes to the drawn scene.
class SceneDrawable : public Behaviour {
public:
    virtual void Submit(SceneSink& sink) const = 0;
};

// Hands every active, enabled drawable of the world to `sink`, in object creation order.
// Allocation-free: it walks the world's object list.
void SubmitScene(const World& world, SceneSink& sink);
// Hands every drawable under `root` (itself included) whose object is active and which is switched on,
// whether it has woken or not: objects built only to be pictured (a portrait's model) never start.
void SubmitTree(const GameObject& root, SceneSink& sink);

} // namespace engine
