#pragma once

#include "engine/core/error.h"

#include "engine/core/math.h"
#include "engine/platform/keyboard_input.h"
#include "engine/render/render_surface.h"

#include <memory>
#include <string>

namespace engine {

class World;
class InputState;

struct PlatformOptions {
    std::string title = "Knuckle Alley";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // No visible window (screenshots, benchmarks); with SDL_VIDEODRIVER=offscreen no X server is needed.
    bool hidden = false;
    // An optional file of controller mappings in SDL's database form (gamecontrollerdb.txt), read
    // on top of SDL's built-in database, so a pad SDL does not know plays once the file maps it.
    std::string controllerMappings;
};

// The desktop platform on SDL2: a resizable, high-DPI window with a GL 3.3 core context (GLES 3.0
// when that is all there is), the event pump, keyboard, game controllers, touch and mouse (as a
// touch), focus changes as application pauses, and the haptics and address-opening services.
// Create it before the World and destroy it after, so the renderer never outlives its context.
class Platform : public RenderSurface {
public:
    // An Unavailable error when there is no video device or no usable GL context.
    static Result<std::unique_ptr<Platform>> Create(const PlatformOptions& options);
    ~Platform() override;

    // Runs in the input phase (through the source InstallPlatform adds): window events, keys,
    // pointers to the UI, controllers.
    void PumpEvents(World& world, InputState& state);

    bool QuitRequested() const { return _quit; }
    void RequestQuit() { _quit = true; }
    void ToggleFullscreen();
    bool IsFullscreen() const { return _fullscreen; }

    GlProcLoader ProcLoader() const override;
    bool IsGles() const override { return _gles; }
    Vec2 DrawableSize() const override;
    void Present() override;

private:
    struct Impl;
    Platform();
    void HandleFocus(World& world, InputState& state, bool focused);
    void UpdateScreenSize();
    Vec2 WindowToScreen(float x, float y) const;

    std::unique_ptr<Impl> _impl;
    KeyboardInput _keyboard;
    bool _quit = false;
    bool _fullscreen = false;
    bool _gles = false;
};

// Feeds the platform's events into the world's input phase (adding an InputSystem when missing).
// Call before InstallUi, so a touch reaches the UI in the frame it happens.
void InstallPlatform(World& world, Platform& platform);

} // namespace engine
