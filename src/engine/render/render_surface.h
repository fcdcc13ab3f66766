#pragma once

#include "engine/core/math.h"

namespace engine {

// Resolves a GL entry point by name in the current context.
using GlProcLoader = void* (*)(const char* name);

// Where the renderer draws: a window's GL context (the platform implements it). The context must be
// current on the main thread whenever the renderer runs.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual GlProcLoader ProcLoader() const = 0;
    // True for a GLES 3.0 context, false for desktop GL 3.3 core.
    virtual bool IsGles() const = 0;
    // Size of the default framebuffer in pixels.
    virtual Vec2 DrawableSize() const = 0;
    // Shows the drawn frame.
    virtual void Present() = 0;
};

} // namespace engine
