/*
 * Drives the renderer once per frame for a world. The end of a frame sizes and collects the UI,
 * picks a camera, lets the scene submit its draws, has them drawn, reads the picture back if a
 * screenshot is due and then presents it. The busy time since the frame's start feeds the
 * automatic scale, which takes effect on the next draw. Reading back needs the picture still in
 * the back buffer, so a capture follows straight after a draw.
 */
#include "engine/render/render_system.h"

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/private/png_writer.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {

RenderSystem::RenderSystem(RenderSurface& surface, std::unique_ptr<Renderer> renderer)
    : _surface(surface), _renderer(std::move(renderer)) {}

void RenderSystem::ScreenshotAtFrame(std::string file, int frame) {
    _screenshotFile = std::move(file);
    _screenshotFrame = frame;
    _screenshotFailed = false;
}

namespace {

// The main camera when it belongs to this world, else the first enabled camera.
const Camera* FindCamera(const World& world) {
    if (Camera* main = Camera::Main(); main != nullptr && &main->GetWorld() == &world) {
        return main;
    }
    for (GameObject* object : world.AllObjects()) {
        Camera* camera = object->GetComponent<Camera>();
        if (camera != nullptr && camera->IsActiveAndEnabled()) {
            return camera;
        }
    }
    return nullptr;
}

} // namespace

void RenderSystem::DrawNow(World& world, int& width, int& height) {
    const Vec2 size = _surface.DrawableSize();
    width = static_cast<int>(size.x);
    height = static_cast<int>(size.y);
    // The UI is laid out on what is drawn, whether or not a window event told of a change (a full-screen
    // switch may settle after its event); the next frame's taps then meet the buttons where they show.
    if (width > 0 && height > 0 && (Screen::Width() != width || Screen::Height() != height)) {
        Screen::SetSize(width, height);
    }
    UiSystem* ui = world.GetSystem<UiSystem>();
    if (ui != nullptr) {
        ui->CollectCanvases(world);
    }
    const Camera* camera = FindCamera(world);
    // BeginScene empties the renderer's lists and takes the culling view from the camera, so it
    // has to run before SubmitScene fills them.
    _renderer->BeginScene(camera);
    SubmitScene(world, *_renderer);
    _renderer->Draw(camera, ui != nullptr ? ui->SortedCanvases() : _noCanvases, width, height);
}

Result<void> RenderSystem::Capture(int width, int height, const std::string& file) {
    // The lambda joins the read and the write into one result, so either failure is logged in one
    // place.
    Result<void> written = [&]() -> Result<void> {
        KA_TRY_ASSIGN(const std::vector<uint8_t> pixels, _renderer->ReadPixels(width, height));
        return WritePng(file, width, height, pixels);
    }();
    if (!written) {
        Log::Error("screenshot: " + written.GetError().ToString());
        return written;
    }
    Log::Line("screenshot written to " + file);
    return {};
}

void RenderSystem::SetFixedRenderScale(float scale) {
    // Dropping the controller stops EndFrame from overwriting the fixed scale.
    _autoScale.reset();
    _renderer->SetSceneScale(scale);
}

void RenderSystem::SetAutoRenderScale(const RenderScaleController::Tuning& tuning) {
    _autoScale.emplace(tuning);
    _renderer->SetSceneScale(_autoScale->Scale());
}

void RenderSystem::BeginFrame(World& world) {
    (void)world;
    _frameStart = std::chrono::steady_clock::now();
}

void RenderSystem::EndFrame(World& world) {
    int width = 0, height = 0;
    DrawNow(world, width, height);
    // At or past the asked frame, so a request for frame 10 made during frame 12 is still met.
    // Clearing it afterwards makes it fire once.
    if (_screenshotFrame && world.CurrentFrame() >= *_screenshotFrame) {
        _screenshotFailed = !Capture(width, height, _screenshotFile).HasValue();
        _screenshotFrame.reset();
    }
    // After a present the back buffer's contents are undefined, so the capture above cannot move
    // below this line.
    _surface.Present();
    // The frame's own work, from its start to the shown picture: any wait to hold the frame rate
    // comes before the frame starts.
    if (_autoScale && _frameStart != std::chrono::steady_clock::time_point{}) {
        _autoScale->AddFrame(
            std::chrono::duration<float>(std::chrono::steady_clock::now() - _frameStart).count());
        _renderer->SetSceneScale(_autoScale->Scale());
    }
}

Result<void> RenderSystem::SaveScreenshot(World& world, const std::string& file) {
    // Draws again instead of reading what was last presented, which may be gone from the back
    // buffer.
    int width = 0, height = 0;
    DrawNow(world, width, height);
    return Capture(width, height, file);
}

Result<void> RenderSystem::RenderToTexture(const GameObject& root, Camera& camera, const std::string& name,
                                           int width, int height) {
    // The size is set first because BeginScene derives the frustum and the pixels per unit from
    // the camera. This reuses the renderer's lists, so it must not run between another scene's
    // BeginScene and its Draw.
    camera.SetTargetSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
    _renderer->BeginScene(&camera);
    SubmitTree(root, *_renderer);
    return _renderer->DrawToTexture(name, width, height, camera);
}

Result<RenderSystem*> InstallRendering(World& world, RenderSurface& surface,
                                       const std::string& fontDirectory) {
    // The system keeps a reference to the surface, which therefore has to outlive it.
    KA_TRY_ASSIGN(std::unique_ptr<Renderer> renderer,
                  Renderer::Create(surface.ProcLoader(), surface.IsGles(),
                                   fontDirectory.empty() ? FontAtlas::DefaultDirectory() : fontDirectory));
    return &world.AddSystem<RenderSystem>(surface, std::move(renderer));
}

} // namespace engine
