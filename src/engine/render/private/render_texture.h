#pragma once

#include "engine/core/error.h"

#include <memory>

namespace engine::gl {
struct Api;
}

namespace engine {

// An offscreen picture to draw a scene into: a framebuffer with an RGBA colour texture (which the UI
// then samples) and a depth buffer, so a model drawn into it hides its own far side.
class RenderTexture {
public:
    // An Unavailable error when the driver cannot make a complete framebuffer of this size.
    static Result<std::unique_ptr<RenderTexture>> Create(gl::Api& gl, int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    unsigned Texture() const { return _texture; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    // Draws into this texture until the returned framebuffer (the one bound before) is bound again.
    [[nodiscard]] unsigned Bind() const;
    void Restore(unsigned previous) const;

private:
    RenderTexture(gl::Api& gl, int width, int height) : _gl(gl), _width(width), _height(height) {}

    gl::Api& _gl;
    int _width, _height;
    unsigned _framebuffer = 0, _texture = 0, _depth = 0;
};

} // namespace engine
