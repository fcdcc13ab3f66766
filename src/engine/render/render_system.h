#pragma once

#include "engine/core/error.h"

#include "engine/core/world.h"
#include "engine/render/render_scale_controller.h"
#include "engine/render/render_surface.h"
#include "engine/render/renderer.h"

#include <chrono>

#include <memory>
#include <optional>
#include <string>

namespace engine {

// Draws every frame at the end of the frame (after UI layout) into the surface and presents it,
// and writes screenshots.
class RenderSystem : public EngineSystem {
public:
    RenderSystem(RenderSurface& surface, std::unique_ptr<Renderer> renderer);

    // Writes a PNG of frame `frame` (World::CurrentFrame numbering) when it is drawn.
    void ScreenshotAtFrame(std::string file, int frame);
    // Draws the world as it stands now and writes it; for "the last frame" once the run has ended. A
    // failure is also logged.
    Result<void> SaveScreenshot(World& world, const std::string& file);
    // Whether a screenshot asked for with ScreenshotAtFrame was written (and where it failed).
    bool ScreenshotPending() const { return _screenshotFrame.has_value(); }
    bool ScreenshotFailed() const { return _screenshotFailed; }

    // Draws what is under `root` (see SubmitTree: it may be built only for the picture and never
    // started) through `camera`, sized to the picture, into the render texture `name` for UI images.
    Result<void> RenderToTexture(const GameObject& root, Camera& camera, const std::string& name, int width,
                                 int height);

    Renderer& GetRenderer() { return *_renderer; }
    // The 3D pass's resolution (see Renderer::SetSceneScale): a fixed scale (1, the default, draws as
    // ever), or chosen each frame from the measured frame time to hold the frame within its budget.
    void SetFixedRenderScale(float scale);
    void SetAutoRenderScale(const RenderScaleController::Tuning& tuning = {});
    bool AutoRenderScale() const { return _autoScale.has_value(); }
    float RenderScale() const { return _renderer->SceneScale(); }

    void BeginFrame(World& world) override;
    void EndFrame(World& world) override;

private:
    void DrawNow(World& world, int& width, int& height);
    Result<void> Capture(int width, int height, const std::string& file);

    RenderSurface& _surface;
    std::unique_ptr<Renderer> _renderer;
    std::vector<Canvas*> _noCanvases;
    std::optional<int> _screenshotFrame;
    std::string _screenshotFile;
    bool _screenshotFailed = false;
    std::optional<RenderScaleController> _autoScale;
    std::chrono::steady_clock::time_point _frameStart;
};

// Creates the renderer on the surface's current context and adds the system; an Unavailable error
// when GL cannot be set up. Install the UI first so its canvases are laid out before drawing.
Result<RenderSystem*> InstallRendering(World& world, RenderSurface& surface,
                                       const std::string& fontDirectory = "");

} // namespace engine
