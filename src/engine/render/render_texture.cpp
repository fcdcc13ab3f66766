/*
 * Makes an off-screen drawing target out of a linearly filtered RGBA texture and a depth buffer,
 * joined in one framebuffer. Bind directs drawing into it and returns the framebuffer bound
 * before, which the caller hands to Restore when done. The object owns its GL names and deletes
 * them through the gl::Api it was given, so that table and the GL context must outlive it.
 */
#include "engine/render/private/render_texture.h"

#include "engine/render/private/gl_api.h"

#include <string>

namespace engine {

// Phones keep the texture budget small; a portrait or a menu picture never needs more.
constexpr int MaxSide = 2048;

// The size is checked before any GL call: 2048x2048 passes, while 2049x16 and 0x16 are refused.
Result<std::unique_ptr<RenderTexture>> RenderTexture::Create(gl::Api& gl, int width, int height) {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) {
        return Error::Of(ErrorCode::BadInput, "render texture size " + std::to_string(width) + "x" +
                                                  std::to_string(height) + " is outside 1.." +
                                                  std::to_string(MaxSide));
    }
    // NOLINTNEXTLINE(modernize-make-unique): the constructor is private to Create
    auto target = std::unique_ptr<RenderTexture>(new RenderTexture(gl, width, height));
    gl.GenTextures(1, &target->_texture);
    gl.BindTexture(GL_TEXTURE_2D, target->_texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.GenRenderbuffers(1, &target->_depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, target->_depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.GenFramebuffers(1, &target->_framebuffer);
    // Attaching acts on whichever framebuffer is bound, so the new one has to be bound first.
    const unsigned previous = target->Bind();
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->_texture, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->_depth);
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restoring before the status is judged leaves the caller's framebuffer bound on failure too.
    target->Restore(previous);
    // An early return destroys target, and its destructor frees the GL names made above.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        return Error::Of(ErrorCode::Unavailable,
                         "the GL driver cannot draw into a texture (framebuffer status " +
                             std::to_string(status) + ")");
    }
    return target;
}

RenderTexture::~RenderTexture() {
    _gl.DeleteFramebuffers(1, &_framebuffer);
    _gl.DeleteRenderbuffers(1, &_depth);
    _gl.DeleteTextures(1, &_texture);
}

// Asks GL for the current binding instead of assuming 0, since a window's framebuffer can have
// another name.
unsigned RenderTexture::Bind() const {
    GLint previous = 0;
    _gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    _gl.BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return static_cast<unsigned>(previous);
}

void RenderTexture::Restore(unsigned previous) const {
    _gl.BindFramebuffer(GL_FRAMEBUFFER, previous);
}

} // namespace engine
