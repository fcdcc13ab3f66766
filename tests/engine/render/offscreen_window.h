#pragma once

#include "engine/platform/platform.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace render_testing {

// A hidden 1280×720 window on the offscreen video driver (EGL on Mesa), so GL tests need no X
// server. A display the caller already chose is kept.
inline std::unique_ptr<engine::Platform> OpenOffscreenWindow(std::string& error, int width = 1280,
                                                             int height = 720) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::PlatformOptions options;
    options.hidden = true;
    options.vsync = false;
    options.width = width;
    options.height = height;
    auto created = engine::Platform::Create(options);
    if (!created) {
        error = created.GetError().message;
        return nullptr;
    }
    return std::move(*created);
}

} // namespace render_testing
