/*
 * Keeps the frame-rate target and the quit request together in one service of the current engine,
 * so both return to their defaults when that engine stops and its services are destroyed.
 */
#include "engine/core/application.h"

#include "engine/core/engine.h"

namespace engine {
namespace {

struct ApplicationState {
    int targetFrameRate = Application::DefaultFrameRate;
    bool quit = false;
};

ApplicationState& State() {
    return Engine::Current().Service<ApplicationState>();
}

} // namespace

int Application::TargetFrameRate() {
    return State().targetFrameRate;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond >= 1 ? framesPerSecond : DefaultFrameRate;
}

void Application::Quit() {
    State().quit = true;
}

bool Application::QuitRequested() {
    return State().quit;
}

} // namespace engine
