/*
 * Draws a camera's view into textures kept by name and hands out their GL names or pixels. A
 * picture is made on first use, remade when its size changes, drawn or read between Bind and
 * Restore, and dropped after a GL error so a later lookup finds nothing under that name.
 */
#include "engine/render/private/gl_api.h"
#include "engine/render/private/render_texture.h"
#include "engine/render/renderer.h"

namespace engine {

Result<void> Renderer::DrawToTexture(const std::string& name, int width, int height, const Camera& camera) {
    auto found = _textures.find(name);
    if (found == _textures.end() || found->second->Width() != width || found->second->Height() != height) {
        if (found != _textures.end()) {
            // A picture of another size goes before its successor is created, so if Create fails
            // the name has no texture at all.
            _textures.erase(found);
        }
        KA_TRY_ASSIGN(std::unique_ptr<RenderTexture> made, RenderTexture::Create(*_gl, width, height));
        found = _textures.emplace(name, std::move(made)).first;
    }
    const unsigned previous = found->second->Bind();
    // Raised just around this Draw, so ordinary frames drawn later do not inherit it.
    _clearAlpha = true;
    Draw(&camera, {}, width, height);
    _clearAlpha = false;
    found->second->Restore(previous);
    if (const GLenum glError = _gl->GetError(); glError != GL_NO_ERROR) {
        _textures.erase(name);
        return Error::Of(ErrorCode::Unavailable,
                         "GL error " + std::to_string(glError) + " while drawing the picture " + name);
    }
    return {};
}

unsigned Renderer::FindTexture(std::string_view name) const {
    const auto found = _textures.find(name);
    return found != _textures.end() ? found->second->Texture() : 0;
}

bool Renderer::ReadTexturePixels(std::string_view name, int& width, int& height,
                                 std::vector<uint8_t>& rgba) const {
    const auto found = _textures.find(name);
    if (found == _textures.end()) {
        return false;
    }
    width = found->second->Width();
    height = found->second->Height();
    const unsigned previous = found->second->Bind();
    ReadBound(width, height, rgba);
    found->second->Restore(previous);
    return true;
}

} // namespace engine
