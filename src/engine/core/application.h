#pragma once

namespace engine {

// What the game asks of the application around it: its frame-rate target and quitting. The app's
// loop reads both; a new engine starts at 60 frames per second and not quitting.
class Application {
public:
    static constexpr int DefaultFrameRate = 60;

    // Frames per second a window aims for; headless runs keep their fixed frame time.
    static int TargetFrameRate();
    // Values below 1 restore the default.
    static void SetTargetFrameRate(int framesPerSecond);

    // Ends the run after the current frame.
    static void Quit();
    static bool QuitRequested();
};

} // namespace engine
