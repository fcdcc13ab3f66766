#pragma once

#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_system.h"
#include "support/test_world.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace platform_testing {

// A hidden window on the offscreen driver feeding a test world, with the UI installed after it as
// the app does. Events are pushed into SDL's queue and read by the next frame's input phase.
class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::PlatformOptions options;
        options.hidden = true;
        options.vsync = false;
        auto created = engine::Platform::Create(options);
        ASSERT_TRUE(created) << created.GetError().message;
        _platform = std::move(*created);
        engine::InstallPlatform(_world.world(), *_platform);
        engine::InstallUi(_world.world());
        _world.Step(); // drain start-up events (window shown, focus)
    }
    void TearDown() override {
        // The world's sources point at the platform: end the world's frames before the window goes.
        _platform.reset();
    }

    void Key(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&event);
    }
    void WindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&event);
    }
    const engine::InputState& Input() { return _world->GetSystem<engine::InputSystem>()->State(); }

    std::unique_ptr<engine::Platform> _platform;
    testing_support::TestWorld _world;
};

} // namespace platform_testing
