#pragma once

#include "app/command_line.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace engine {
class World;
class Platform;
class RenderSystem;
} // namespace engine

namespace app {

// The visible side of a run: the window (hidden for headless screenshots, on the offscreen driver
// when there is no display), the UI and the renderer, the frame clock and the screenshot files.
// Create it before the World it draws and let it outlive that World, so the renderer never
// outlives its GL context.
class ScreenSession {
public:
    ~ScreenSession();

    // Installs the UI always; the platform and renderer when a window is wanted (window mode, or a
    // headless run with --screenshot). An error only when a headless screenshot cannot get a GL
    // context; window mode without a display falls back to headless with a log line.
    // `dataFolder` may hold a gamecontrollerdb.txt of extra controller mappings.
    static engine::Result<std::unique_ptr<ScreenSession>> Open(const Options& options, engine::World& world,
                                                               const std::string& dataFolder);

    bool Windowed() const { return _windowed; }
    // False once the player closed the window.
    bool KeepRunning() const;
    // Seconds for the next frame: real time in window mode, a fixed 1/60 s headless. With
    // --frame-times, also writes the wall time of the frame that just ended.
    float NextFrameDelta();
    // With --screenshot-every: the picture of frame `frame` when it is due; false when it could not
    // be written.
    bool AfterFrame(engine::World& world, int frame);
    // Writes --screenshot FILE of the last frame when no --screenshot-at frame was asked for;
    // false when a screenshot was asked for and could not be written.
    [[nodiscard]] bool Finish(engine::World& world);

private:
    ScreenSession() = default;

    void WriteFrameTime();

    std::unique_ptr<engine::Platform> _platform;
    engine::RenderSystem* _render = nullptr;
    bool _windowed = false;
    bool _uncapped = false;
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> _frameTimes;
    std::chrono::steady_clock::time_point _frameStart;
    std::string _screenshotFile;
    bool _screenshotAtFrame = false;
    int _screenshotEvery = 0;
    std::chrono::steady_clock::time_point _lastFrame;
    bool _clockStarted = false;
};

} // namespace app
