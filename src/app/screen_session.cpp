#include "app/screen_session.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/toast.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "game/menu/graphics_setting.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace app {
namespace {

constexpr float FixedFrameDelta = 1.0f / 60.0f;

bool HasDisplay() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

} // namespace

// Defined here because the header only forward-declares Platform, and unique_ptr needs the
// complete type to delete it.
ScreenSession::~ScreenSession() = default;

engine::Result<std::unique_ptr<ScreenSession>>
ScreenSession::Open(const Options& options, engine::World& world, const std::string& dataFolder) {
    auto session = std::unique_ptr<ScreenSession>(new ScreenSession());
    const bool wantsScreenshot = !options.screenshotFile.empty();
    if (!options.headless || wantsScreenshot) {
        engine::PlatformOptions platformOptions;
        platformOptions.hidden = options.headless;
        platformOptions.width = options.width;
        platformOptions.height = options.height;
        platformOptions.vsync = !options.headless && !options.uncapped;
        platformOptions.controllerMappings = dataFolder + "/gamecontrollerdb.txt";
        // Headless pictures need no X server: Mesa renders through EGL on the offscreen driver.
        if (options.headless && !HasDisplay()) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        engine::Result<std::unique_ptr<engine::Platform>> platform =
            engine::Platform::Create(platformOptions);
        if (platform) {
            session->_platform = std::move(*platform);
            engine::InstallPlatform(world, *session->_platform);
        } else if (options.headless) {
            return engine::Error::Of(engine::ErrorCode::Unavailable,
                                     "cannot take screenshots: " + platform.GetError().message);
        } else {
            engine::Log::Warning("no window (" + platform.GetError().message + "): running headless");
        }
    }
    if (!options.frameTimesFile.empty()) {
        session->_frameTimes.reset(std::fopen(options.frameTimesFile.c_str(), "w"));
        if (!session->_frameTimes) {
            return engine::Error::Of(engine::ErrorCode::Unavailable,
                                     "cannot write the frame times to '" + options.frameTimesFile + "'");
        }
    }
    if (!session->_platform) {
        // A run without a window still lays out for the size asked, so a run that takes a screenshot
        // (and so opens a hidden window) plays exactly as one that does not.
        engine::Screen::SetSize(options.width, options.height);
    }
    session->_uncapped = options.uncapped;
    engine::InstallUi(world);
    engine::InstallUiToast(world);
    if (session->_platform) {
        engine::Result<engine::RenderSystem*> render = engine::InstallRendering(world, *session->_platform);
        if (!render) {
            return engine::Error::Of(engine::ErrorCode::Unavailable,
                                     "cannot draw: " + render.GetError().message);
        }
        session->_render = *render;
        session->_windowed = !options.headless;
        // Headless pictures stay at full resolution, so they match from run to run and machine to machine.
        if (options.renderScale) {
            session->_render->SetFixedRenderScale(*options.renderScale);
        } else if (session->_windowed) {
            game::ApplyGraphicsQuality(*session->_render, game::SavedGraphicsQuality());
        }
        if (wantsScreenshot) {
            session->_screenshotFile = options.screenshotFile;
            session->_screenshotEvery = options.screenshotEvery;
            std::error_code ec;
            if (options.screenshotEvery > 0 && !std::filesystem::is_directory(options.screenshotFile, ec) &&
                !std::filesystem::create_directories(options.screenshotFile, ec)) {
                return engine::Error::Of(engine::ErrorCode::Unavailable,
                                         "cannot make the picture folder '" + options.screenshotFile + "'");
            }
            if (options.screenshotAt) {
                session->_screenshotAtFrame = true;
                session->_render->ScreenshotAtFrame(options.screenshotFile, *options.screenshotAt);
            }
        }
    }
    return session;
}

bool ScreenSession::KeepRunning() const {
    // The game's own way out (the exit popup) ends a headless run as it closes a window.
    return !engine::Application::QuitRequested() && (!_platform || !_platform->QuitRequested());
}

void ScreenSession::WriteFrameTime() {
    const auto now = std::chrono::steady_clock::now();
    // A default time point marks the first call, when no frame has ended yet, so n calls write n -
    // 1 lines. The time spans two calls and therefore includes any sleep in NextFrameDelta.
    if (_frameStart != std::chrono::steady_clock::time_point{}) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - _frameStart);
        std::fprintf(_frameTimes.get(), "%lld\n", static_cast<long long>(micros.count()));
    }
    _frameStart = now;
}

float ScreenSession::NextFrameDelta() {
    if (_frameTimes) {
        WriteFrameTime();
    }
    if (!_windowed) {
        return FixedFrameDelta;
    }
    // Without vsync (some drivers, virtual displays) a frame would spin as fast as it can: hold the
    // window to the game's target frame rate (the display's own rate caps it further with vsync).
    auto now = std::chrono::steady_clock::now();
    const auto target =
        std::chrono::duration<float>(1.0f / static_cast<float>(engine::Application::TargetFrameRate()));
    if (!_uncapped && _clockStarted && now - _lastFrame < target) {
        std::this_thread::sleep_until(
            _lastFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(target));
        now = std::chrono::steady_clock::now();
    }
    const float delta =
        _clockStarted ? std::chrono::duration<float>(now - _lastFrame).count() : FixedFrameDelta;
    _lastFrame = now;
    _clockStarted = true;
    // The world caps long frames itself; a zero delta only needs to stay positive.
    return std::max(delta, 1e-4f);
}

bool ScreenSession::AfterFrame(engine::World& world, int frame) {
    // Offscreen nothing throttles the driver: without waiting, frames of commands queue up in the
    // software renderer by the hundreds of megabytes.
    if (_render != nullptr && !_windowed) {
        _render->GetRenderer().Finish();
    }
    if (_render == nullptr || _screenshotEvery <= 0 || frame % _screenshotEvery != 0) {
        return true;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05d.png", frame);
    return _render->SaveScreenshot(world, _screenshotFile + name).HasValue();
}

bool ScreenSession::Finish(engine::World& world) {
    if (_render == nullptr || _screenshotFile.empty() || _screenshotEvery > 0) {
        return true;
    }
    if (_screenshotAtFrame) {
        if (_render->ScreenshotPending()) {
            engine::Log::Error("screenshot: the run ended before frame it was asked for");
            return false;
        }
        return !_render->ScreenshotFailed();
    }
    return _render->SaveScreenshot(world, _screenshotFile).HasValue();
}

} // namespace app
