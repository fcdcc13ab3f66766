/*
 * Adds the camera and ten graphics component types to the component registry, with one templated
 * call per type and no state kept here. A new component type joins the list with its own include
 * and call.
 */
#include "engine/graphics/graphics.h"

#include "engine/core/camera.h"
#include "engine/graphics/blob_shadow.h"
#include "engine/graphics/figure.h"
#include "engine/graphics/follow_camera.h"
#include "engine/graphics/light.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/vignette.h"
#include "engine/resources/component_registry.h"

namespace engine {

void RegisterGraphicsComponents() {
    // The camera lives in the core (headless math) but is content like every drawable.
    ComponentRegistry::RegisterComponent<Camera>();
    ComponentRegistry::RegisterComponent<MeshRenderer>();
    ComponentRegistry::RegisterComponent<SpriteRenderer>();
    ComponentRegistry::RegisterComponent<LineRenderer>();
    // Not a drawable itself: it holds the colours and proportions that each FigurePart below it
    // looks up, so content for a figure names both types.
    ComponentRegistry::RegisterComponent<FigureLook>();
    ComponentRegistry::RegisterComponent<FigurePart>();
    ComponentRegistry::RegisterComponent<ParticleSystem>();
    ComponentRegistry::RegisterComponent<Light>();
    ComponentRegistry::RegisterComponent<BlobShadow>();
    ComponentRegistry::RegisterComponent<Vignette>();
    ComponentRegistry::RegisterComponent<FollowCamera>();
}

} // namespace engine
